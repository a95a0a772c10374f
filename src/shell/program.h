#pragma once

// The whole program: graphics start-up and the main menu, until "5".
void RunProgram();
