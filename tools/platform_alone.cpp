// Linked with every object of the platform's libraries and nothing of the
// game: it builds only while no platform code calls into the game.
int main() { return 0; }
