/*
 * Paints the virtual pedal's display into a 128 x 128 pixel buffer and returns it as bytes.
 * draw_screen() works from top to bottom: slot and status line, preset name on up to two lines, a
 * rule, then the scope trace over its centre line. Text goes through a 5 x 7 bitmap font, and all
 * drawing ends in Canvas::set(), which clips. Nothing is kept between calls, so the picture
 * depends on the given state and scope alone, and later strokes cover earlier ones.
 */
#include "core/sim/pedal_screen.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/library/preset.hpp"

namespace vorlane::sim {

namespace {

// RGB565: 5 bits of red, 6 of green, 5 of blue. Green has twice the steps, so a grey needs double
// the number there: 0x2104 is 4, 8, 4.
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kDarkGrey = 0x2104;
constexpr uint16_t kGrey = 0x4208;
constexpr uint16_t kLightGrey = 0xA514;
constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kOlive = 0x8380;

// Rows run from top to bottom, with '#' for a lit pixel. Each must be 5 characters long, since
// text() indexes them without a check.
struct Glyph {
  char c;
  std::array<std::string_view, 7> rows;
};

// The pedal's character set (upper-case letters, digits, space, "_", "-", "!", "?") and the few marks the
// status line uses, 5 x 7 each.
constexpr Glyph kFont[] = {
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
};

constexpr int kAdvance = 6;  // 5 columns and a gap
// 128 / 6 gives 21 whole characters to a line.
constexpr int kLineChars = kScreenSide / kAdvance;

// Lower case is drawn as upper case, and a character the font lacks as '?'. The '?' entry must
// stay in kFont: without it the fallback would call itself without end.
const Glyph& glyph(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const auto it = std::ranges::find(kFont, c, &Glyph::c);
  return it != std::end(kFont) ? *it : glyph('?');
}

// Starts all black, as the pixels are zeroed.
class Canvas {
 public:
  // Clipping here lets callers draw past an edge. Without the check on x, column 128 of one row
  // would land in column 0 of the next.
  void set(int x, int y, uint16_t color) {
    if (x >= 0 && x < kScreenSide && y >= 0 && y < kScreenSide) pixels_[y * kScreenSide + x] = color;
  }

  // Lights the '#' pixels and leaves the rest of each cell as it was. Lines do not wrap; what runs
  // past the right edge is cut off.
  void text(int x, int y, std::string_view s, uint16_t color) {
    for (char c : s) {
      const Glyph& g = glyph(c);
      for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 5; ++col) {
          if (g.rows[row][col] == '#') set(x + col, y + row, color);
        }
      }
      x += kAdvance;
    }
  }

  // Takes its ends in either order and includes both, so equal ends give one pixel.
  void vline(int x, int y0, int y1, uint16_t color) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) set(x, y, color);
  }

  link::Bytes bytes() const {
    link::Bytes out;
    out.reserve(pixels_.size() * 2);
    for (uint16_t p : pixels_) {
      // Split by shifts, so the order does not depend on the machine: 0xF800 becomes F8 00.
      out.push_back(static_cast<uint8_t>(p >> 8));
      out.push_back(static_cast<uint8_t>(p & 0xFF));
    }
    return out;
  }

 private:
  std::array<uint16_t, kScreenSide * kScreenSide> pixels_{};
};

// Each RGB565 channel scaled towards black by t (0-1).
uint16_t dimmed(uint16_t c, double t) {
  // Rounds down. With t above 1 a channel could outgrow its bits and spill into its neighbour. Red
  // 0xF800 at 0.4: 31 becomes 12, giving 0x6000.
  const auto scale = [t](unsigned v) { return static_cast<unsigned>(v * t); };
  return static_cast<uint16_t>(scale(c >> 11) << 11 | scale((c >> 5) & 0x3F) << 5 | scale(c & 0x1F));
}

// The result points into the image, which must outlive it. Zeros and spaces are trimmed at the end
// only; a zero inside the name stays and is drawn as '?'. A blank name comes out empty.
std::string_view name_bytes(const library::Image& image) {
  std::string_view name(reinterpret_cast<const char*>(image.data() + library::kNameOffset), library::kNameLength);
  while (!name.empty() && (name.back() == '\0' || name.back() == ' ')) name.remove_suffix(1);
  return name;
}

}  // namespace

link::Bytes draw_screen(const PedalState& state, const ScopeView& scope) {
  Canvas canvas;
  // Adding 1000 and dropping the first digit pads to three: slot 7 gives 1007, then "P007". A
  // number outside the slots, as when no preset is current, shows dashes.
  const std::string slot =
      state.current_slot < kSlotCount ? "P" + std::to_string(1000 + state.current_slot).substr(1) : "P---";
  canvas.text(2, 2, slot, kLightGrey);
  // Sample editing takes precedence, so a bypassed pedal shows no BYPASS meanwhile. Both words
  // have 6 letters and start at 128 - 2 - 36 = 90.
  if (state.sample_editing) {
    canvas.text(kScreenSide - 2 - 6 * kAdvance, 2, "SAMPLE", kOlive);
  } else if (!state.engaged) {
    canvas.text(kScreenSide - 2 - 6 * kAdvance, 2, "BYPASS", kRed);
  }

  // A preset coloured black would vanish against the background, so it is drawn in white.
  const uint16_t color =
      library::image_color(state.edit_buffer) == kBlack ? kWhite : library::image_color(state.edit_buffer);
  const std::string_view name = name_bytes(state.edit_buffer);
  canvas.text(1, 14, name.substr(0, kLineChars), color);
  // Characters 22 to 42 go on the second line; any beyond are dropped.
  if (name.size() > kLineChars) canvas.text(1, 23, name.substr(kLineChars, kLineChars), color);
  for (int x = 0; x < kScreenSide; ++x) canvas.set(x, 33, kGrey);

  // Full swing reaches from 81 - 44 = 37 to 81 + 44 = 125, which keeps the trace below the rule at
  // 33 and above the bottom edge.
  constexpr int kCentre = 81;
  constexpr int kReach = 44;
  for (int x = 0; x < kScreenSide; x += 2) canvas.set(x, kCentre, kDarkGrey);
  // Brightness follows the level from 0.4 at silence, so the trace stays visible, to the full
  // colour at 255.
  const uint16_t trace = dimmed(color, 0.4 + 0.6 * scope.rms / 255.0);
  // Rows count downwards, so positive samples are subtracted. Multiplying before dividing matters
  // in whole numbers: 64 * 44 / 127 is 22, while 64 / 127 would be 0.
  const auto y_of = [](int8_t s) { return kCentre - s * kReach / 127; };
  for (int x = 0; x < kScreenSide; ++x) {
    const int y = y_of(scope.samples[x]);
    // Each column is joined to the height of the sample before it, so steep edges leave no gaps:
    // 127 followed by -127 fills rows 37 to 125. The first column has no predecessor and gets a
    // single pixel.
    canvas.vline(x, x == 0 ? y : y_of(scope.samples[x - 1]), y, trace);
  }
  return canvas.bytes();
}

}  // namespace vorlane::sim
