// The one call of libpng a picture needs. The desktop loads libpng at its
// first picture, so a run that saves none starts without it (png_loaded.cpp);
// the Windows build links it in (png_linked.cpp).
#pragma once

#include <png.h>

using PngWriteToMemory = decltype(&png_image_write_to_memory);

// png_image_write_to_memory, or null when libpng cannot be had.
PngWriteToMemory PngWriter();
