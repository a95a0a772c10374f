/*
 * Gives libpng's function directly, so the result is never null.
 */
#include "platform/hosts/png_writer.h"

PngWriteToMemory PngWriter() { return &png_image_write_to_memory; }
