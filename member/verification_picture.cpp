/*
 * Renders a code into a 64 by 22 PNG with GD: a light background, light noise, each digit in a
 * dark colour and a random font, then dark dots. Every choice comes from a Mersenne Twister seeded
 * by `seed`, so the same code and seed give the same picture.
 */
#include <gd.h>
#include <gdfontg.h>
#include <gdfontl.h>

#include <memory>
#include <random>
#include <stdexcept>

#include "member/verification_code.h"

namespace vaxor::member {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 22;

struct ImageDeleter {
  void operator()(gdImagePtr image) const { gdImageDestroy(image); }
};

}  // namespace

std::string verificationCodePicture(std::u16string_view code, uint32_t seed) {
  // The deleter frees the image on every exit, the throws included.
  std::unique_ptr<gdImage, ImageDeleter> image(gdImageCreateTrueColor(kWidth, kHeight));
  if (!image) throw std::runtime_error("cannot make the verification picture");
  gdImagePtr im = image.get();
  std::mt19937 random(seed);
  auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };

  gdImageFilledRectangle(im, 0, 0, kWidth - 1, kHeight - 1,
                         gdTrueColor(between(225, 255), between(225, 255), between(225, 255)));
  // Dots and lines in light colours first, so that the digits stay readable above them.
  for (int i = 0; i < 120; ++i) {
    gdImageSetPixel(im, between(0, kWidth - 1), between(0, kHeight - 1),
                    gdTrueColor(between(120, 220), between(120, 220), between(120, 220)));
  }
  for (int i = 0; i < 4; ++i) {
    gdImageLine(im, between(0, kWidth - 1), between(0, kHeight - 1), between(0, kWidth - 1),
                between(0, kHeight - 1),
                gdTrueColor(between(150, 220), between(150, 220), between(150, 220)));
  }
  int x = 5;
  for (char16_t c : code) {
    // between is inclusive at both ends, so each font is picked with even chance.
    gdFontPtr font = between(0, 1) ? gdFontGetGiant() : gdFontGetLarge();
    int colour = gdTrueColor(between(0, 120), between(0, 120), between(0, 120));
    // The top edge lies between 1 and the height less the glyph and one pixel, keeping the digit
    // inside the picture; characters beyond ASCII are drawn as "?".
    gdImageChar(im, font, x + between(-1, 1), between(1, kHeight - font->h - 1),
                static_cast<int>(c < 128 ? c : u'?'), colour);
    // Each digit moves 13 to 15 pixels right of the one before.
    x += 13 + between(0, 2);
  }
  // A few dark dots over the digits as well.
  for (int i = 0; i < 25; ++i) {
    gdImageSetPixel(im, between(0, kWidth - 1), between(0, kHeight - 1),
                    gdTrueColor(between(0, 150), between(0, 150), between(0, 150)));
  }

  int size = 0;
  void* png = gdImagePngPtr(im, &size);
  if (!png) throw std::runtime_error("cannot encode the verification picture");
  // Copied out before gdFree, which releases GD's own buffer.
  std::string bytes(static_cast<const char*>(png), static_cast<std::size_t>(size));
  gdFree(png);
  return bytes;
}

}  // namespace vaxor::member
