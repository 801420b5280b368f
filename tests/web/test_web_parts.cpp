// The browser host's plain parts: the in-memory files, input as the game
// takes it, frames and panels as the canvas takes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/touch_zones.h"
#include "host/web/rgba_frame.h"
#include "host/web/web_files.h"
#include "host/web/web_input.h"
#include "tools/common/png_writer.h"

namespace {

using host::Button;
using host::EventKind;
using host::Input;

// Each device path becomes its table key. Backslashes turn into slashes, the leading separator is
// dropped, and "." and empty parts vanish. A path that is not absolute or that climbs out with
// ".." gives the empty string.
TEST(WebFiles, TablePathsKeepInsideTheDevice) {
    const struct {
        const char* devicePath;
        const char* expected;
    } cases[] = {
        {"\\kestrel\\images\\add.bmp", "kestrel/images/add.bmp"},
        {"/kestrel/snd/get.wav", "kestrel/snd/get.wav"},
        {"\\kestrel\\.\\images\\\\1.bmp", "kestrel/images/1.bmp"},
        {"kestrel\\images\\add.bmp", ""},  // not absolute
        {"\\kestrel\\..\\..\\etc\\passwd", ""},
        {"\\..", ""},
        {"", ""},
        {nullptr, ""},
    };
    // The trace prints "null" for the null case, because streaming a null char pointer is not
    // allowed.
    for (const auto& c : cases) EXPECT_EQ(web::TablePath(c.devicePath), c.expected) << (c.devicePath ? c.devicePath : "null");
}

// Builds a table holding one file under a slash-rooted key. The check fails the calling test if
// Add refuses the path.
web::FileTable TableWith(const char* path, const std::string& content) {
    web::FileTable files;
    EXPECT_TRUE(files.Add(path, std::vector<uint8_t>(content.begin(), content.end())));
    return files;
}

TEST(WebFiles, ReadsSeeksAndClosesLikeAFile) {
    web::FileTable files = TableWith("/kestrel/images/a.bmp", "0123456789");
    // The file is stored under forward slashes but opened with the device's backslashes, so this
    // also checks that the two forms meet. A negative handle means refusal.
    const int file = files.Open("\\kestrel\\images\\a.bmp");
    ASSERT_GE(file, 0);
    uint64_t size = 0;
    ASSERT_TRUE(files.Size(file, &size));
    EXPECT_EQ(size, 10u);
    char buffer[16] = {};
    EXPECT_EQ(files.Read(file, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // Seek sets an absolute offset, and from 8 in a 10-byte file only 2 bytes remain.
    ASSERT_TRUE(files.Seek(file, 8));
    EXPECT_EQ(files.Read(file, buffer, 16), 2);  // a short read at the end
    EXPECT_EQ(std::string(buffer, 2), "89");
    // Seeking past the end succeeds, and a read there gives 0 bytes rather than an error. The -1
    // result is kept for a closed handle.
    ASSERT_TRUE(files.Seek(file, 50));
    EXPECT_EQ(files.Read(file, buffer, 16), 0);
    // After Close the handle is dead: Read gives -1, and Size and Seek fail.
    files.Close(file);
    EXPECT_EQ(files.Read(file, buffer, 1), -1);
    EXPECT_FALSE(files.Size(file, &size));
    EXPECT_FALSE(files.Seek(file, 0));
}

TEST(WebFiles, RefusesWhatIsNotThere) {
    web::FileTable files = TableWith("/kestrel/a.bmp", "x");
    EXPECT_EQ(files.Open("\\kestrel\\b.bmp"), -1);
    // A folder holding a stored file still cannot be opened as a file.
    EXPECT_EQ(files.Open("\\kestrel"), -1);  // a folder is not a file
    // Even a ".." that would come back inside the device is refused rather than resolved.
    EXPECT_EQ(files.Open("\\kestrel\\..\\kestrel\\a.bmp"), -1);
    EXPECT_EQ(files.OpenStream("\\kestrel\\b.bmp", "r"), nullptr);
    // Add keeps the same rule as TablePath, taking only absolute paths that stay inside.
    EXPECT_FALSE(files.Add("kestrel/c.bmp", {}));
    EXPECT_FALSE(files.Add("/../c.bmp", {}));
}

TEST(WebFiles, StreamsReadTheBytesAndOnlyRead) {
    // The content holds a zero byte, so the stream must return the stored bytes exactly in text
    // mode "r" as well as in "rb".
    web::FileTable files = TableWith("/kestrel/a.bmp", std::string("BM\0\1end", 7));
    for (const char* mode : {"r", "rb"}) {
        std::FILE* stream = files.OpenStream("\\kestrel\\a.bmp", mode);
        ASSERT_NE(stream, nullptr) << mode;
        char buffer[16];
        EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, stream), 7u);
        EXPECT_EQ(std::string(buffer, 7), std::string("BM\0\1end", 7));
        EXPECT_TRUE(std::feof(stream));
        std::fclose(stream);
    }
    // Any mode that could write gives no stream, and so do an empty mode and a null mode.
    for (const char* mode : {"w", "r+", "a", "wb", ""}) EXPECT_EQ(files.OpenStream("\\kestrel\\a.bmp", mode), nullptr) << mode;
    EXPECT_EQ(files.OpenStream("\\kestrel\\a.bmp", nullptr), nullptr);
}

TEST(WebFiles, AnEmptyFileIsAnEmptyStream) {
    // A zero-length file still opens; the first read returns 0 and sets end-of-file.
    web::FileTable files = TableWith("/kestrel/empty.bmp", "");
    std::FILE* stream = files.OpenStream("\\kestrel\\empty.bmp", "r");
    ASSERT_NE(stream, nullptr);
    char buffer[4];
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, stream), 0u);
    EXPECT_TRUE(std::feof(stream));
    std::fclose(stream);
}

// Each DOM key as the page hands it over, through the web's naming of keys
// and the key table every host shares.
TEST(WebInput, KeysAreTheDesktopsButtonsAndPlayerKeys) {
    // Each row is one DOM keydown: key is the layout's character, code is the physical key's
    // place, and ctrl and shift are the modifier flags. The expected button and player key are the
    // meaning shared with the other hosts, with 0 for no player key. shift defaults to false so
    // most rows can leave it out.
    const struct {
        const char* key;
        const char* code;
        bool ctrl;
        Button button;
        uint32_t playerKey;
        bool shift = false;
    } cases[] = {
        {"ArrowUp", "ArrowUp", false, Button::Up, 0},
        {"ArrowDown", "ArrowDown", false, Button::Down, 0},
        {"ArrowLeft", "ArrowLeft", false, Button::Left, 0},
        {"ArrowRight", "ArrowRight", false, Button::Right, 0},
        {"b", "KeyB", false, Button::B, 0},
        {"B", "KeyB", false, Button::B, 0},
        {"b", "KeyB", true, Button::B, 0},
        {"\xd0\xb8", "KeyB", false, Button::B, 0},       // a Russian layout: by the key's place
        {"q", "KeyQ", true, Button::Start, 0},
        {"Q", "KeyQ", true, Button::Start, 0},
        {"q", "KeyQ", false, Button::None, 0},
        {" ", "Space", false, Button::None, ' '},
        {" ", "Space", true, Button::None, ' '},
        {"Enter", "Enter", false, Button::None, host::kPlayerKeyEnter},
        {"Enter", "NumpadEnter", false, Button::None, host::kPlayerKeyEnter},
        {"Escape", "Escape", false, Button::None, host::kPlayerKeyEscape},
        {"1", "Digit1", false, Button::None, '1'},
        {"7", "Digit7", false, Button::None, '7'},
        {"&", "Digit1", false, Button::None, '1'},   // the top row of a French layout
        {"!", "Digit1", false, Button::None, '1'},   // with Shift
        {"1", "Digit1", true, Button::None, 0},      // Ctrl+1 is the browser's
        {"8", "Digit8", false, Button::None, 0},
        {"0", "Digit0", false, Button::None, 0},
        {"1", "Numpad1", false, Button::None, '1'},
        {"7", "Numpad7", true, Button::None, '7'},
        {"End", "Numpad1", false, Button::None, '1'},  // Num Lock off
        {"8", "Numpad8", false, Button::None, 0},
        {"ArrowUp", "Numpad8", false, Button::Up, 0},     // Num Lock off: the keypad's arrows
        {"ArrowLeft", "Numpad4", false, Button::None, '4'},  // but 1 to 7 play their column
        {"m", "KeyM", false, Button::None, 'M'},
        {"M", "KeyM", false, Button::None, 'M'},
        {"n", "KeyN", false, Button::None, 'N'},
        {"r", "KeyR", false, Button::None, 'R'},
        {"w", "KeyW", false, Button::None, 'W'},
        {"h", "KeyH", false, Button::None, 'H'},
        {"v", "KeyV", false, Button::None, 'V'},
        {"s", "KeyS", false, Button::None, 'S'},
        {"s", "KeyS", true, Button::None, 0},          // Ctrl+S is the browser's
        {"z", "KeyW", false, Button::None, 0},         // a French layout's Z
        {"w", "KeyZ", false, Button::None, 'W'},       // and its W
        {",", "KeyM", false, Button::None, 0},         // a French layout's comma
        {"\xd0\xbc", "KeyV", false, Button::None, 'V'},  // a Russian layout: by the key's place
        {"x", "KeyX", false, Button::None, 0},
        {"Tab", "Tab", false, Button::None, 0},
        {"F5", "F5", false, Button::None, 0},
        {"Shift", "ShiftLeft", false, Button::None, 0},
        // Undo and redo, Shift told apart only here.
        {"z", "KeyZ", true, Button::None, host::kPlayerKeyUndo},
        {"Z", "KeyZ", true, Button::None, host::kPlayerKeyRedo, true},
        {"y", "KeyY", true, Button::None, host::kPlayerKeyRedo},
        {"z", "KeyW", true, Button::None, host::kPlayerKeyUndo},  // a French layout's Ctrl+Z
        {"u", "KeyU", false, Button::None, host::kPlayerKeyUndo},
        {"U", "KeyU", false, Button::None, host::kPlayerKeyRedo, true},
        {"u", "KeyU", true, Button::None, 0},             // Ctrl+U is the browser's
        {"M", "KeyM", false, Button::None, 'M', true},    // Shift changes no other key
        {"!", "Digit1", false, Button::None, '1', true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.code + (c.ctrl ? " ctrl" : "") + (c.shift ? " shift" : ""));
        // NeutralKeyFor turns the browser's pair into the shared key naming that MeaningOf reads.
        // The rows show the rule: a typed Latin letter wins ("w" on KeyZ is W, "z" on KeyW is
        // nothing). A non-Latin character falls back to the key's place. Digits go by place, so
        // "&" on Digit1 is 1.
        const host::KeyMeaning meaning = host::MeaningOf(web::NeutralKeyFor(c.key, c.code, c.ctrl, c.shift));
        EXPECT_EQ(meaning.button, c.button);
        EXPECT_EQ(meaning.playerKey, c.playerKey);
        // What the page keeps from the browser: exactly these keys, pressed and let go.
        web::InputTranslator input;
        Input in{};
        bool changed = false;
        // Key's return says whether the game claims the key, which should hold exactly when the
        // key has a meaning.
        const bool kept = c.button != Button::None || c.playerKey != 0;
        EXPECT_EQ(input.Key(true, c.key, c.code, c.ctrl, c.shift, false, &changed, &in), kept);
        EXPECT_EQ(changed, kept);
        // A player key reaches the game as one PlayerKey input. A button reaches it as a Device
        // KeyDown carrying the button's shared code.
        if (kept && c.playerKey != 0) {
            EXPECT_EQ(in.kind, Input::Kind::PlayerKey);
            EXPECT_EQ(in.playerKey, c.playerKey);
        } else if (kept) {
            EXPECT_EQ(in.kind, Input::Kind::Device);
            EXPECT_EQ(in.event.kind, EventKind::KeyDown);
            EXPECT_EQ(in.event.key, host::CodeOf(c.button));
        }
        // The release is still claimed, but only a button reports a change, its KeyUp; a player
        // key sends nothing when let go.
        EXPECT_EQ(input.Key(false, c.key, c.code, c.ctrl, c.shift, false, &changed, &in), kept);
        EXPECT_EQ(changed, c.button != Button::None);  // a player key is pressed once, never held
    }
}

TEST(WebInput, AKeyGoesUpWithTheCodeItWentDownWith) {
    web::InputTranslator input;
    Input in{};
    bool changed = false;
    // Ctrl+Q goes down as Start.
    EXPECT_TRUE(input.Key(true, "q", "KeyQ", true, false, false, &changed, &in));
    ASSERT_TRUE(changed);
    EXPECT_EQ(in.event.kind, EventKind::KeyDown);
    EXPECT_EQ(in.event.key, host::CodeOf(Button::Start));
    // The trailing true marks an auto-repeat, which is claimed but reports no change.
    EXPECT_TRUE(input.Key(true, "q", "KeyQ", true, false, true, &changed, &in));  // repeating
    EXPECT_FALSE(changed);
    // This release comes without Ctrl, which on its own would mean nothing, yet it still lifts
    // Start. The translator remembers what each key went down as.
    EXPECT_TRUE(input.Key(false, "q", "KeyQ", false, false, false, &changed, &in));  // Ctrl let go first
    ASSERT_TRUE(changed);
    EXPECT_EQ(in.event.kind, EventKind::KeyUp);
    EXPECT_EQ(in.event.key, host::CodeOf(Button::Start));
    // A key with no meaning is left to the browser and changes nothing.
    EXPECT_FALSE(input.Key(true, "x", "KeyX", false, false, false, &changed, &in));
    EXPECT_FALSE(changed);
    // An up for a game key whose down was never seen is still claimed, but no KeyUp is made for
    // it.
    EXPECT_TRUE(input.Key(false, "b", "KeyB", false, false, false, &changed, &in));  // the game's key, never seen down
    EXPECT_FALSE(changed);
}

TEST(WebInput, AHeldPlayerKeyIsPressedOnce) {
    web::InputTranslator input;
    Input in{};
    bool changed = false;
    EXPECT_TRUE(input.Key(true, "3", "Digit3", false, false, false, &changed, &in));
    EXPECT_TRUE(changed);
    EXPECT_EQ(in.kind, Input::Kind::PlayerKey);
    EXPECT_EQ(in.playerKey, static_cast<uint32_t>('3'));
    for (int repeat = 0; repeat < 3; ++repeat) {
        // Repeats of a held player key are claimed so the browser acts on none of them, but each
        // one is dropped.
        EXPECT_TRUE(input.Key(true, "3", "Digit3", false, false, true, &changed, &in));  // kept, never sent again
        EXPECT_FALSE(changed);
    }
    EXPECT_TRUE(input.Key(false, "3", "Digit3", false, false, false, &changed, &in));
    EXPECT_FALSE(changed);
    // Once released, the player key counts again on a fresh press.
    EXPECT_TRUE(input.Key(true, "3", "Digit3", false, false, false, &changed, &in));  // pressed again: sent again
    EXPECT_TRUE(changed);
}

TEST(WebInput, OnlyAPressedPointerIsTheStylus) {
    web::InputTranslator input;
    host::Event event{};
    // With no press, moving and releasing make no event.
    EXPECT_FALSE(input.Pointer(web::PointerAction::Move, 10, 10, &event));
    EXPECT_FALSE(input.Pointer(web::PointerAction::Up, 10, 10, &event));
    // Points are picture pixels and are clamped into the screen, so (-7, 400) becomes (0, 319),
    // the bottom-left pixel.
    ASSERT_TRUE(input.Pointer(web::PointerAction::Down, -7, 400, &event));  // in the bars: the nearest edge
    EXPECT_EQ(event.kind, EventKind::StylusDown);
    EXPECT_EQ(event.x, 0);
    EXPECT_EQ(event.y, 319);
    // A second down while one is held is ignored.
    EXPECT_FALSE(input.Pointer(web::PointerAction::Down, 5, 5, &event));  // already down
    ASSERT_TRUE(input.Pointer(web::PointerAction::Move, -2, 200, &event));
    EXPECT_EQ(event.kind, EventKind::StylusMove);
    EXPECT_EQ(event.x, 0);
    EXPECT_EQ(event.y, 200);
    ASSERT_TRUE(input.Pointer(web::PointerAction::Up, 120, 160, &event));
    EXPECT_EQ(event.kind, EventKind::StylusUp);
    // After Up, moves are hovering again and make no event.
    EXPECT_FALSE(input.Pointer(web::PointerAction::Move, 10, 10, &event));
}

TEST(WebInput, OnlyATouchBegunInTheQuitCornerEndsInIt) {
    // Each drag is a down, one move and an up. lastX and lastY are where the release finally
    // leaves the stylus, after clamping and any push out of the quit corner.
    const struct {
        const char* what;
        int downX, downY, moveX, moveY, upX, upY;  // picture pixels, maybe outside
        int lastX, lastY;                         // where the release leaves the stylus
    } drags[] = {
        {"off the picture past the top-right corner", 50, 150, 300, -25, 350, -40, 239, 20},
        {"into the corner", 50, 150, 235, 15, 235, 15, 235, 20},
        {"along the top edge into the corner", 50, 1, 200, 1, 190, 1, 180, 1},
        {"down to the corner's lower rim", 235, 100, 235, 20, 235, 19, 235, 20},
        {"just outside the corner", 50, 150, 180, 20, 180, 20, 180, 20},
        {"begun in the corner, dragged out and back", 235, 5, 50, 150, 350, -40, 239, 0},
        {"begun in the corner, staying", 200, 10, 200, 10, 200, 10, 200, 10},
        {"pressed past the corner, off the picture", 300, -10, 300, -10, 300, -10, 239, 0},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(d.what);
        web::InputTranslator input;
        host::Event event{};
        ASSERT_TRUE(input.Pointer(web::PointerAction::Down, d.downX, d.downY, &event));
        ASSERT_TRUE(input.Pointer(web::PointerAction::Move, d.moveX, d.moveY, &event));
        // Whether the touch began in the quit zone is judged on the clamped down point, the same
        // point the translator sees.
        const bool begunInCorner = QUIT_ZONE.Contains(std::clamp(d.downX, 0, 239), std::clamp(d.downY, 0, 319));
        // A move may show the stylus in the quit zone only if the touch began there.
        EXPECT_FALSE(QUIT_ZONE.Contains(event.x, event.y) && !begunInCorner);
        ASSERT_TRUE(input.Pointer(web::PointerAction::Up, d.upX, d.upY, &event));
        // The expected ends show the push. (350, -40) clamps to (239, 0) and then leaves at (239,
        // 20), just below the corner. Along the top edge, (190, 1) goes to (180, 1), just left of
        // it. A touch begun in the corner keeps its clamped point, so (350, -40) ends at (239, 0).
        EXPECT_EQ(event.x, d.lastX);
        EXPECT_EQ(event.y, d.lastY);
    }
}

TEST(WebFrame, CanvasPixelsAreTheSimulatorsPngPixels) {
    std::vector<uint16_t> frame(host::kFrameBytes / 2);
    // Each pixel's value is made from its index, so neighbouring pixels differ and many 565 values
    // are covered.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
    std::vector<uint8_t> rgba(web::kRgbaBytes);
    web::ToRgba(frame.data(), rgba.data());
    // From565 reads the frame at its pitch, which may be wider than the screen, and gives tightly
    // packed RGB rows. ToRgba must give the same colours in four-byte pixels packed at screen
    // width.
    const png::Rgb expected = png::From565(frame.data(), host::kFramePitchPixels, host::kScreenWidth, host::kScreenHeight);
    for (int p = 0; p < host::kScreenWidth * host::kScreenHeight; ++p) {
        ASSERT_EQ(rgba[4 * p + 0], expected.bytes[3 * p + 0]) << p;
        ASSERT_EQ(rgba[4 * p + 1], expected.bytes[3 * p + 1]) << p;
        ASSERT_EQ(rgba[4 * p + 2], expected.bytes[3 * p + 2]) << p;
        // Canvas alpha is always opaque.
        ASSERT_EQ(rgba[4 * p + 3], 0xFF) << p;
    }
}

}  // namespace
