#pragma once

#include <cstdint>

struct GameState;

// Plays one game, from the first serve to GAME OVER and the high-score step.
// The game starts at `difficulty` when the player chose one since the last
// game, else at level 1.
void RunGame(int16_t difficulty);

// The steps of RunGame, for those who play a game step by step.

// The record of a new game: score 0, three deflectors, the level as RunGame
// chooses it, and a board to serve.
void StartGame(GameState& game, int16_t difficulty);
// The ball and the Deflector to their places, the ball's direction by
// Random(2), and the board drawn.
void ServeBoard(GameState& game);
// One tick: at most one key, the tick's delay and the ball's step, the walls
// and the floor, the probe around the ball.
void PlayTick(GameState& game);
// The test at the end of every tick: Esc, the last deflector lost or the
// board cleared.
bool BoardOver(const GameState& game);

// Writes GAME OVER in red over the board and plays its tune.
void ShowGameOver();
