/*
 * Draws the verification code into a truecolour libgd image and returns the image encoded as PNG.
 * Every random choice comes from one engine seeded by `seed`, drawn in a fixed order: background,
 * light dots and lines, then per character the font, position and colour, then dark dots. The
 * width grows with the length of the code, and the height stays fixed.
 */
#include "picture/verification_picture.h"

#include <gd.h>
#include <gdfontg.h>
#include <gdfontl.h>

#include <memory>
#include <random>
#include <stdexcept>

namespace vaxor::picture {
namespace {

constexpr int kHeight = 22;
constexpr int kMargin = 5;
constexpr int kAdvance = 13;

struct ImageDeleter {
  void operator()(gdImagePtr image) const { gdImageDestroy(image); }
};

}  // namespace

std::string verificationPicture(std::u16string_view code, uint32_t seed) {
  // Example: four characters give 2·5 + 13·4 + 4 = 66 pixels across.
  const int width = 2 * kMargin + kAdvance * static_cast<int>(code.size()) + 4;
  std::unique_ptr<gdImage, ImageDeleter> image(gdImageCreateTrueColor(width, kHeight));
  if (!image) throw std::runtime_error("cannot make the verification picture");
  gdImagePtr im = image.get();
  std::mt19937 random(seed);
  // A fresh inclusive distribution on each call, but every call draws from the shared engine, so
  // inserting or reordering a draw changes every later choice.
  auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  auto colour = [&](int low, int high) {
    return gdTrueColor(between(low, high), between(low, high), between(low, high));
  };

  gdImageFilledRectangle(im, 0, 0, width - 1, kHeight - 1, colour(225, 255));
  // Light dots and lines first, so that the characters stay readable above them.
  for (int i = 0; i < width * 2; ++i) {
    gdImageSetPixel(im, between(0, width - 1), between(0, kHeight - 1), colour(120, 220));
  }
  for (int i = 0; i < 4; ++i) {
    gdImageLine(im, between(0, width - 1), between(0, kHeight - 1), between(0, width - 1),
                between(0, kHeight - 1), colour(150, 220));
  }
  int x = kMargin;
  for (char16_t c : code) {
    gdFontPtr font = between(0, 1) ? gdFontGetGiant() : gdFontGetLarge();
    // The vertical range subtracts the font's height, so every glyph stays fully inside the
    // 22-pixel image, shifted up to one pixel left or right.
    gdImageChar(im, font, x + between(-1, 1), between(1, kHeight - font->h - 1),
                c >= 0x20 && c < 0x7F ? static_cast<int>(c) : '?', colour(0, 120));
    // Characters step 13 to 15 pixels apart.
    x += kAdvance + between(0, 2);
  }
  // A few dark dots over the characters as well.
  for (int i = 0; i < width / 2; ++i) {
    gdImageSetPixel(im, between(0, width - 1), between(0, kHeight - 1), colour(0, 150));
  }

  int size = 0;
  // The encoded bytes are copied out before gdFree; the image itself is destroyed by the
  // unique_ptr on every path, including the throws.
  void* png = gdImagePngPtr(im, &size);
  if (!png) throw std::runtime_error("cannot encode the verification picture");
  std::string bytes(static_cast<const char*>(png), static_cast<std::size_t>(size));
  gdFree(png);
  return bytes;
}

}  // namespace vaxor::picture
