/*
 * Defines the one score that the whole program shares, zero at start.
 */
#include "play/score.h"

double score = 0;
