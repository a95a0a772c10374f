#pragma once

// The title, the credit line and the five menu lines, over whatever is on
// the screen. Leaves the sans-serif font at size 4 in colour 5.
void DrawTitleMenu();
