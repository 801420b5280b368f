// Contact sheets for people to judge the art: the pictures put together the
// way the game draws them, through the loaders' 16-bit colours, with the
// blend of alpha 225 worked in floating point.
#include "common/text_escape.h"
#include "tools/artgen/preview.h"

#include <cmath>
#include <cstdio>

#include "tools/artgen/glyphs.h"
#include "tools/common/png_writer.h"

namespace art {

namespace {

enum class Loader { Stdio, FileApi };

// RGB565 as the game's loader would produce it from the picture's bytes.
uint16_t To565(Colour c, Loader loader) {
    unsigned r, g, b;
    if (loader == Loader::Stdio) {
        r = c.r >> 3, g = c.g >> 2, b = c.b >> 3;
    } else {
        r = c.r * 31u / 255u, g = c.g * 63u / 255u, b = c.b * 31u / 255u;
    }
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

Colour Widen(uint16_t p) {
    uint8_t rgb[3];
    png::Widen565(p, rgb);
    return Rgb(rgb[0], rgb[1], rgb[2]);
}

// A screen in 8-bit colour, with the game's placement rule: a picture
// blitted at (x, y) puts its top row on row y + 1.
class Screen {
public:
    Screen(int width, int height, Colour fill) : width_(width), height_(height), pixels_(width * height, fill) {}

    void Blit(const Canvas& picture, int x, int y, Blit kind, Loader loader) {
        for (int r = 0; r < picture.Height(); ++r)
            for (int c = 0; c < picture.Width(); ++c) {
                const int sx = x + c, sy = y + 1 + r;
                // The game's blits leave column 0 and row 0 alone.
                if (sx < 1 || sy < 1 || sx >= width_ || sy >= height_) continue;
                const uint16_t p = To565(picture.At(c, r), loader);
                if (kind == Blit::Keyed && p == 0) continue;
                Colour& d = pixels_[sy * width_ + sx];
                const Colour s = Widen(p);
                if (kind == Blit::Blended) {
                    d = Rgb(std::lround((225.0f * s.r + 30.0f * d.r) / 255.0f),
                            std::lround((225.0f * s.g + 30.0f * d.g) / 255.0f),
                            std::lround((225.0f * s.b + 30.0f * d.b) / 255.0f));
                } else {
                    d = s;
                }
            }
    }

    // Text in 8-pixel cells, its top row on row y, like the game's own.
    void Text(const std::string& text, int x, int y, Colour colour) {
        Canvas layer(width_, height_);
        for (size_t k = 0; k < text.size(); ++k) DrawLabel(layer, std::string(1, text[k]), x + 8 * k + 1, y, colour);
        for (int py = 0; py < height_; ++py)
            for (int px = 0; px < width_; ++px)
                if (layer.Painted(px, py)) pixels_[py * width_ + px] = colour;
    }

    // The status numbers: digit pictures 13 pixels apart, keyed.
    void Number(const std::vector<Canvas>& digits, const std::string& text, int x, int y) {
        for (size_t k = 0; k < text.size(); ++k)
            Blit(digits[text[k] - '0'], x + 13 * static_cast<int>(k), y, Blit::Keyed,
                 text[k] == '0' ? Loader::FileApi : Loader::Stdio);
    }

    void Line(int x0, int y0, int x1, int y1, Colour colour) {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
            if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[y * width_ + x] = colour;
        }
    }

    bool Save(const std::string& path, int scale) const { return Save(path, scale, 0, 0, width_, height_); }

    // A part of the screen, each pixel scale x scale.
    bool Save(const std::string& path, int scale, int x0, int y0, int width, int height) const {
        png::Rgb out;
        out.width = width * scale;
        out.height = height * scale;
        out.bytes.resize(static_cast<size_t>(out.width) * out.height * 3);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                const Colour c = pixels_[(y0 + y / scale) * width_ + x0 + x / scale];
                uint8_t* p = &out.bytes[(static_cast<size_t>(y) * out.width + x) * 3];
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
        const bool written = png::Write(path, out);
        if (!written) std::fprintf(stderr, "kestrel-artgen: cannot write %s\n", text::Quoted(path).c_str());
        return written;
    }

private:
    int width_, height_;
    std::vector<Colour> pixels_;
};

const Colour TABLE_SHOWN = Widen(0x0293);
const Colour WHITE_TEXT = Rgb(255, 255, 255);

struct Art {
    std::vector<Canvas> cards;  // index = card id - 1
    std::vector<Canvas> digits;
    Canvas back = DrawCardBack();
    Canvas bar = DrawTopBar();
    Canvas menu = DrawMenuPanel();
    Canvas title = DrawTitle();
    Canvas star = DrawStar();
    Canvas shuffle = DrawShuffleNotice();
};

int ColumnX(int col) { return col * 34 - 32; }
int RowY(int row) { return row * 24 + 10; }

// A game in progress: columns 2 and 5 emptied, a fan of waste cards.
void DrawBoard(Screen& screen, const Art& art) {
    static const int table[5][7] = {{5, 0, 44, 12, 0, 30, 51},
                                    {27, 0, 3, 40, 0, 17, 9},
                                    {13, 0, 36, 21, 0, 48, 33},
                                    {0, 0, 8, 0, 0, 26, 1},
                                    {0, 0, 0, 0, 0, 39, 0}};
    for (int row = 1; row <= 5; ++row)
        for (int col = 1; col <= 7; ++col)
            if (table[row - 1][col - 1] != 0)
                screen.Blit(art.cards[table[row - 1][col - 1] - 1], ColumnX(col), RowY(row), Blit::Blended,
                            Loader::Stdio);
    for (int col = 1; col <= 7; ++col)
        if (table[0][col - 1] == 0) {
            screen.Blit(art.star, ColumnX(col), 36, Blit::Keyed, Loader::FileApi);
            screen.Text(std::to_string(col * 100), ColumnX(col) + 5, 48, WHITE_TEXT);
        }
    screen.Blit(art.bar, 0, 0, Blit::Keyed, Loader::FileApi);
    screen.Text("SCORE", 1, 214, WHITE_TEXT);
    screen.Text("LEFT", 104, 214, WHITE_TEXT);
    screen.Text("SUPER", 146, 214, WHITE_TEXT);
    screen.Number(art.digits, "10450", 1, 225);
    screen.Number(art.digits, "9", 104, 225);
    screen.Number(art.digits, "800", 144, 225);
    screen.Blit(art.back, 2, 268, Blit::Opaque, Loader::Stdio);
    const int waste[] = {20, 34, 46, 6, 19, 31, 45, 32, 7, 23, 10, 24};
    for (int i = 0; i < 12; ++i)
        screen.Blit(art.cards[waste[i] - 1], 38 + 3 * i, 268, i == 0 ? Blit::Opaque : Blit::Blended, Loader::Stdio);
}

}  // namespace

bool WritePreviews(const std::string& folder) {
    Art art;
    for (int card = 1; card <= 52; ++card) art.cards.push_back(DrawCardFace(card));
    for (int digit = 0; digit <= 9; ++digit) art.digits.push_back(DrawDigit(digit));
    bool ok = true;  // after the first failure, told once, nothing more is written

    // Sheet: each suit's thirteen cards as they overlap in a column, the
    // stock, a waste fan, the digits and the star with a column value.
    {
        Screen sheet(330, 352, TABLE_SHOWN);
        for (int suit = 0; suit < 4; ++suit)
            for (int i = 0; i < 13; ++i)
                sheet.Blit(art.cards[suit * 13 + i], 6 + suit * 36, 4 + 24 * i, Blit::Blended, Loader::Stdio);
        sheet.Blit(art.back, 160, 4, Blit::Opaque, Loader::Stdio);
        // An empty stock: the game crosses the back out in red.
        sheet.Blit(art.back, 280, 258, Blit::Opaque, Loader::Stdio);
        sheet.Line(284, 302, 308, 265, Widen(0xF800));
        sheet.Line(284, 265, 308, 302, Widen(0xF800));
        for (int i = 0; i < 13; ++i)
            sheet.Blit(art.cards[(i * 14) % 52], 200 + 3 * i, 4, i == 0 ? Blit::Opaque : Blit::Blended,
                       Loader::Stdio);
        // Whole faces of one suit, side by side.
        for (int i = 0; i < 13; ++i)
            sheet.Blit(art.cards[13 + i], 160 + (i % 5) * 34, 60 + (i / 5) * 50, Blit::Blended, Loader::Stdio);
        sheet.Number(art.digits, "0123456789", 160, 215);
        sheet.Number(art.digits, "4294967295", 160, 235);
        sheet.Blit(art.star, 160, 258, Blit::Keyed, Loader::FileApi);
        sheet.Text("300", 165, 270, WHITE_TEXT);
        sheet.Blit(art.star, 200, 258, Blit::Keyed, Loader::FileApi);
        sheet.Blit(art.shuffle, 150, 312, Blit::Keyed, Loader::Stdio);
        ok = ok && sheet.Save(folder + "/sheet.png", 3);
        ok = ok && sheet.Save(folder + "/cards-zoom.png", 5, 156, 56, 174, 152);
    }
    {
        Screen bar(240, 30, TABLE_SHOWN);
        bar.Blit(art.bar, 0, 0, Blit::Keyed, Loader::FileApi);
        ok = ok && bar.Save(folder + "/bar.png", 4);
    }
    {
        // The title goes over the start-up texts on a cleared screen.
        Screen title(240, 320, Rgb(0, 0, 0));
        title.Text("LOADING CARDS....", 1, 1, WHITE_TEXT);
        title.Text("SETTING ALPHA LEVEL....", 1, 20, WHITE_TEXT);
        title.Blit(art.title, 0, 0, Blit::Keyed, Loader::FileApi);
        ok = ok && title.Save(folder + "/title.png", 2);
    }
    {
        Screen board(240, 320, TABLE_SHOWN);
        DrawBoard(board, art);
        ok = ok && board.Save(folder + "/board.png", 2);
        // Menu: the panel blended over the board, then the bar again.
        board.Blit(art.menu, 0, 17, Blit::Blended, Loader::FileApi);
        board.Blit(art.bar, 0, 0, Blit::Keyed, Loader::FileApi);
        ok = ok && board.Save(folder + "/menu.png", 2);
        ok = ok && board.Save(folder + "/menu-zoom.png", 4, 0, 0, 100, 100);
    }
    return ok;
}

}  // namespace art
