#pragma once

// The platform as a run finds it at its start: the keyboard empty, Random's
// seed 0, the drawing state as at start-up, the screen black in text mode, no
// game in progress. The host, the file calls and the data folder are the
// caller's.
void StartRunAfresh();
