/*
 * Looks the function up once, at the first call, and keeps the answer.
 */
#include "platform/hosts/png_writer.h"
#include "platform/posix/loaded_library.h"

PngWriteToMemory PngWriter() {
  static LoadedLibrary library("libpng16.so.16");
  static const PngWriteToMemory write = library.Find<PngWriteToMemory>("png_image_write_to_memory");
  return write;
}
