// The score of the game in progress: whole points in a real number,
// 0 <= score < 1,000,000 between hits.
#pragma once

extern double score;
