// The game's fixed sounds. Each blocks until it has played and leaves the
// speaker silent.
#pragma once

void BounceClick();          // 15 ms
void BonusTune();            // 1.9 s
void ExtraDeflectorTune();   // 1.2 s
void GameOverTune();         // 4.87 s
void CongratulationsTune();  // 9.2 s
