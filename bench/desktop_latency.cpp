// kestrel-latency-probe: the time from a click or a key to the frame that
// shows its effect, in the desktop game under the X server of $DISPLAY.
//   kestrel-latency-probe KESTREL KESTREL_SOLVE MOVES [FIRST_DEAL]
// Plays MOVES moves along clearing lines (kestrel-solve --moves N for
// `kestrel --deal N`, deals from FIRST_DEAL up, 1 by default), keys and clicks
// in turn: a draw is Space or a click on the stock, a column play its digit
// or a click at the column's tap point. Each input is made by the X server's
// own test extension; the clock starts just before it is sent. The window is
// watched through damage events; the clock stops at the event of the first
// frame whose pile strip (waste and stock, changed by every move) differs
// from before the move. Every move must also be told in words (a draw as
// "Drew ...", a play as "... on ..."), and a whole line must clear the table.
// Prints the median and worst over all moves, keys and clicks, how many took
// longer than one display refresh (as the desktop host takes it from what the
// X server reports) and which; and the load average before and after. A move
// whose frame never comes, or that is told as something else, ends its deal
// with a line naming it; the run goes on with the next deal, prints the
// figures of the moves timed and ends with exit code 1.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/touch_zones.h"
#include "host/common/frame_pacer.h"
#include "tools/common/x_window.h"

namespace {

constexpr int kScreenWidth = 240, kScreenHeight = 320;
constexpr double kEffectTimeoutMs = 5000;  // a move not shown by then never will be
constexpr double kSettledAfterMs = 250;    // no new frame for this long: the game waits for the player
constexpr double kSettleTimeoutMs = 10000;
constexpr double kWordsTimeoutMs = 3000;
constexpr double kClearedTimeoutMs = 15000;  // the cleared table's sequence runs its timed waits first

// Every failure is told in one line; one in a deal ends that deal, any other the run.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The game's window may go while we look (its damage object with it): what
// is then asked of it fails, and the failure is seen in what comes back.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

double NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct Timed {
    std::string move;
    bool byKey;
    double ms;
};

struct Move {
    int column = 0;  // 0: a draw
    bool byKey = false;
    std::string Name() const {
        return (column == 0 ? std::string("draw") : "column " + std::to_string(column)) + (byKey ? " by key" : " by click");
    }
};

// The clearing line kestrel-solve gives for a deal: columns 1-7, D for a
// draw. Empty when the deal cannot be cleared.
std::vector<int> ClearingLine(const std::string& solve, int deal) {
    const std::string command = "'" + solve + "' --moves " + std::to_string(deal);
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) throw Failure("cannot run " + solve);
    std::string text;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;) text.append(chunk, n);
    if (pclose(out) != 0) throw Failure(command + " failed");
    std::vector<int> line;
    const size_t at = text.find("clear:");
    if (at == std::string::npos) return line;
    std::istringstream words(text.substr(at + 6, text.find('\n', at) - at - 6));
    for (std::string word; words >> word;) {
        const bool column = word.size() == 1 && word[0] >= '1' && word[0] < '1' + COLUMNS;
        if (word != "D" && !column) throw Failure(command + " gave the move '" + word + "'");
        line.push_back(column ? word[0] - '0' : 0);
    }
    return line;
}

// One kestrel, its window and what it says (--announce) on a pipe.
class Game {
public:
    Game(Display* display, const std::string& kestrel, int deal) : display_(display) {
        int words[2];
        if (pipe(words) != 0) throw Failure("no pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(words[1], 1);
            const int quiet = open("/dev/null", O_WRONLY);  // without a sound card it says so
            if (quiet >= 0) dup2(quiet, 2);
            const std::string number = std::to_string(deal);
            execl(kestrel.c_str(), kestrel.c_str(), "--announce", "--deal", number.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(words[1]);
        words_ = words[0];
        fcntl(words_, F_SETFL, O_NONBLOCK);
    }
    ~Game() {
        if (damage_ != 0) XDamageDestroy(display_, damage_);
        XSync(display_, False);
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        close(words_);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Waits for the window to map, then watches it for new frames.
    void FindWindow(const std::vector<Window>& mapped) {
        for (Window w : mapped)
            if (xwindow::WindowPid(display_, w) == pid_) window_ = w;
        if (window_ == 0) return;
        damage_ = XDamageCreate(display_, window_, XDamageReportNonEmpty);
        XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
        XSync(display_, False);
        Locate();
    }
    Window window() const { return window_; }
    pid_t pid() const { return pid_; }
    Damage damage() const { return damage_; }

    // The window's pixels of the pile strip, rows PILE_Y to the bottom.
    std::string PileStrip() const {
        XImage* image = XGetImage(display_, window_, left_, top_ + PILE_Y * scale_, kScreenWidth * scale_,
                                  (kScreenHeight - PILE_Y) * scale_, AllPlanes, ZPixmap);
        if (image == nullptr) throw Failure("cannot read the window");
        std::string pixels(image->data, static_cast<size_t>(image->bytes_per_line) * image->height);
        XDestroyImage(image);
        return pixels;
    }

    // The screen point (x, y) in root coordinates: the middle of its block.
    void RootPoint(TapPoint p, int* x, int* y) const {
        *x = rootX_ + left_ + p.x * scale_ + scale_ / 2;
        *y = rootY_ + top_ + p.y * scale_ + scale_ / 2;
    }

    // What it said since the last call, line by line.
    void ReadWords() {
        char chunk[4096];
        for (ssize_t n; (n = read(words_, chunk, sizeof chunk)) > 0;) pending_.append(chunk, static_cast<size_t>(n));
        for (size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1))
            said_.push_back(pending_.substr(0, end));
    }
    const std::vector<std::string>& said() const { return said_; }

private:
    // Where the screen lies in the window: the largest whole multiple, centred.
    void Locate() {
        XWindowAttributes attributes;
        Window child;
        if (!XGetWindowAttributes(display_, window_, &attributes) ||
            !XTranslateCoordinates(display_, window_, attributes.root, 0, 0, &rootX_, &rootY_, &child))
            throw Failure("the window went away");
        scale_ = std::min(attributes.width / kScreenWidth, attributes.height / kScreenHeight);
        if (scale_ < 1) throw Failure("the window is smaller than the screen");
        left_ = (attributes.width - kScreenWidth * scale_) / 2;
        top_ = (attributes.height - kScreenHeight * scale_) / 2;
    }

    Display* display_;
    pid_t pid_ = -1;
    int words_ = -1;
    std::string pending_;
    std::vector<std::string> said_;
    Window window_ = 0;
    Damage damage_ = 0;
    int scale_ = 1, left_ = 0, top_ = 0, rootX_ = 0, rootY_ = 0;
};

class Probe {
public:
    Probe() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) throw Failure("no X display");
        int event, error, major, minor;
        if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
            throw Failure("the X server has no XTEST extension");
        if (!XDamageQueryExtension(display_, &damageEvent_, &error) || !XDamageQueryVersion(display_, &major, &minor))
            throw Failure("the X server has no DAMAGE extension");
        XSetErrorHandler(IgnoreErrors);
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~Probe() { XCloseDisplay(display_); }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    // The refresh rate the X server reports for its screen (0: none).
    int ReportedHz() {
        XRRScreenConfiguration* config = XRRGetScreenInfo(display_, DefaultRootWindow(display_));
        if (config == nullptr) return 0;
        const int hz = XRRConfigCurrentRate(config);
        XRRFreeScreenConfigInfo(config);
        return hz;
    }

    // Plays up to `wanted` moves of the deal's line in a fresh kestrel, each
    // timed into `timed`. Returns the moves played.
    int PlayDeal(const std::string& kestrel, int deal, const std::vector<int>& line, int wanted,
                 std::vector<Timed>* timed) {
        Game game(display_, kestrel, deal);
        Start(game, deal);
        const int moves = std::min(wanted, static_cast<int>(line.size()));
        for (int i = 0; i < moves; ++i) {
            const Move move{line[i], timed->size() % 2 == 0};
            const std::string where = "deal " + std::to_string(deal) + ", move " + std::to_string(i + 1) + " (" +
                                      move.Name() + ")";
            timed->push_back({where, move.byKey, TimeMove(game, move, where)});
        }
        if (moves == static_cast<int>(line.size()))
            AwaitWords(game, "Table cleared. Score ", kClearedTimeoutMs, "deal " + std::to_string(deal) + ": the line");
        return moves;
    }

private:
    // The title, then Space deals the asked deal.
    void Start(Game& game, int deal) {
        const double deadline = NowMs() + 30000;
        std::vector<Window> mapped;
        while (game.window() == 0) {
            if (NowMs() > deadline || waitpid(game.pid(), nullptr, WNOHANG) == game.pid())
                throw Failure("kestrel showed no window");
            WaitForEvents(20, &mapped);
            game.FindWindow(mapped);
        }
        AwaitWords(game, "Kestrel. Space or Enter", 30000, "the title");
        Settle(game, "the title");
        Key(XK_space);
        AwaitWords(game, "number " + std::to_string(deal) + ". Waste", 10000, "deal " + std::to_string(deal));
        Settle(game, "the deal");
    }

    double TimeMove(Game& game, const Move& move, const std::string& where) {
        const std::string before = game.PileStrip();
        const size_t told = game.said().size();
        if (!move.byKey) MovePointer(game, move.column == 0 ? STOCK_TAP : ColumnTap(move.column));
        const double sent = NowMs();
        if (move.byKey)
            Key(move.column == 0 ? XK_space : XK_0 + move.column);
        else
            Click();
        const double shown = AwaitChange(game, before, sent + kEffectTimeoutMs);
        if (shown < 0) {
            game.ReadWords();
            throw Failure(where + ": no frame showed it within " + std::to_string(static_cast<int>(kEffectTimeoutMs)) +
                          " ms" + (game.said().size() > told ? "; told \"" + game.said()[told] + "\"" : "; nothing told"));
        }
        Settle(game, where);
        const std::string words = move.column == 0 ? "Drew " : " on ";
        const double deadline = NowMs() + kWordsTimeoutMs;
        while (game.said().size() == told && NowMs() < deadline) {
            game.ReadWords();
            if (game.said().size() == told) WaitForEvents(10, nullptr);
        }
        if (game.said().size() == told) throw Failure(where + ": shown but never told in words");
        if (game.said()[told].find(words) == std::string::npos)
            throw Failure(where + ": told as \"" + game.said()[told] + "\"");
        return shown - sent;
    }

    // The time of the damage event of the first frame whose pile strip
    // differs from `before`; -1 if none came by the deadline. A frame that
    // came while the strip was being read may be the one that shows it: the
    // time is then when the read ended, never earlier than the truth.
    double AwaitChange(Game& game, const std::string& before, double deadline) {
        double damaged = WaitForDamage(game, deadline - NowMs());
        while (damaged >= 0) {
            const bool changed = game.PileStrip() != before;
            const double meanwhile = WaitForDamage(game, 0);
            if (changed) return meanwhile >= 0 ? NowMs() : damaged;
            damaged = meanwhile >= 0 ? meanwhile : WaitForDamage(game, deadline - NowMs());
        }
        return -1;
    }

    // Waits until no frame has come for kSettledAfterMs.
    void Settle(Game& game, const std::string& what) {
        const double deadline = NowMs() + kSettleTimeoutMs;
        double last = NowMs();
        while (NowMs() - last < kSettledAfterMs) {
            if (NowMs() > deadline) throw Failure(what + ": the window never settled");
            if (WaitForDamage(game, kSettledAfterMs - (NowMs() - last)) >= 0) last = NowMs();
        }
        game.ReadWords();
    }

    void AwaitWords(Game& game, const std::string& start, double timeoutMs, const std::string& what) {
        const double deadline = NowMs() + timeoutMs;
        for (size_t seen = 0;;) {
            game.ReadWords();
            for (; seen < game.said().size(); ++seen)
                if (game.said()[seen].find(start) != std::string::npos) return;
            if (NowMs() > deadline)
                throw Failure(what + ": never told \"" + start + "\"" +
                              (game.said().empty() ? "" : "; last told \"" + game.said().back() + "\""));
            if (waitpid(game.pid(), nullptr, WNOHANG) == game.pid()) throw Failure(what + ": kestrel ended");
            WaitForEvents(10, nullptr);
        }
    }

    // Waits up to timeoutMs for a damage event of the game's window; returns
    // when it was read, or -1. The damage is then taken as seen, so that the
    // next frame drawn raises the next event.
    double WaitForDamage(Game& game, double timeoutMs) {
        const double deadline = NowMs() + timeoutMs;
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == damageEvent_ + XDamageNotify &&
                    reinterpret_cast<XDamageNotifyEvent*>(&event)->damage == game.damage()) {
                    const double read = NowMs();
                    XDamageSubtract(display_, game.damage(), None, None);
                    return read;
                }
            }
            const double left = deadline - NowMs();
            if (left <= 0) return -1;
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(left) + 1);
        }
    }

    // Waits up to timeoutMs for X events, keeping the windows that mapped.
    void WaitForEvents(double timeoutMs, std::vector<Window>* mapped) {
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        if (XPending(display_) == 0) poll(&connection, 1, static_cast<int>(timeoutMs));
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MapNotify && mapped != nullptr) mapped->push_back(event.xmap.window);
            if (event.type == damageEvent_ + XDamageNotify)  // not waited for: taken as seen, so the next is told
                XDamageSubtract(display_, reinterpret_cast<XDamageNotifyEvent*>(&event)->damage, None, None);
        }
    }

    void Key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        if (code == 0) throw Failure("the X server has no key for " + std::string(XKeysymToString(symbol)));
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }

    // The pointer goes first, in a round trip of its own: the clock then
    // times the click alone.
    void MovePointer(const Game& game, TapPoint point) {
        int x, y;
        game.RootPoint(point, &x, &y);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        XSync(display_, False);
    }

    // A click as a touchpad tap makes it: press and release at once.
    void Click() {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }

    Display* display_;
    int damageEvent_ = 0;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median, the worst, and how many moves took longer than a refresh.
void PrintFigures(const char* name, const std::vector<double>& ms, double refreshMs) {
    if (ms.empty()) return;
    const auto late = std::count_if(ms.begin(), ms.end(), [refreshMs](double t) { return t > refreshMs; });
    std::printf("  %-7s %3zu moves: median %.2f ms, worst %.2f ms, %td over a refresh\n", name, ms.size(), Median(ms),
                *std::max_element(ms.begin(), ms.end()), late);
}

int Run(const std::string& kestrel, const std::string& solve, int wanted, int firstDeal) {
    Probe probe;
    const std::string loadBefore = LoadAverage();
    std::vector<Timed> timed;
    std::string deals;
    int failed = 0, failedInRow = 0;
    for (int deal = firstDeal; static_cast<int>(timed.size()) < wanted; ++deal) {
        if (deal >= firstDeal + 100)
            throw Failure("100 deals tried (" + std::to_string(failed) + " failed), " + std::to_string(timed.size()) +
                          " of " + std::to_string(wanted) + " moves timed");
        const std::vector<int> line = ClearingLine(solve, deal);
        if (line.empty()) continue;
        try {
            const int played = probe.PlayDeal(kestrel, deal, line, wanted - static_cast<int>(timed.size()), &timed);
            deals += " " + std::to_string(deal) + (played < static_cast<int>(line.size()) ? " (in part)" : "");
            failedInRow = 0;
        } catch (const Failure& failure) {  // said, and the next deal goes on
            const std::string what = failure.what(), name = "deal " + std::to_string(deal);
            std::fprintf(stderr, "kestrel-latency-probe: %s%s\n", what.rfind(name, 0) == 0 ? "" : (name + ": ").c_str(),
                         what.c_str());
            deals += " " + std::to_string(deal) + " (failed)";
            ++failed;
            if (++failedInRow == 3) throw Failure("three deals in a row failed");
        }
    }
    const int reported = probe.ReportedHz();
    const int hz = desktop::PacedRefreshHz(reported);
    const double refreshMs = 1000.0 / hz;
    std::vector<double> all, keys, clicks;
    for (const Timed& t : timed) {
        all.push_back(t.ms);
        (t.byKey ? keys : clicks).push_back(t.ms);
    }
    std::printf("desktop game under Xvfb: input to the frame showing it, deals%s\n", deals.c_str());
    PrintFigures("all", all, refreshMs);
    PrintFigures("keys", keys, refreshMs);
    PrintFigures("clicks", clicks, refreshMs);
    for (const Timed& t : timed)
        if (t.ms > refreshMs) std::printf("  slower than a refresh: %s, %.2f ms\n", t.move.c_str(), t.ms);
    std::printf("  one display refresh %.1f ms (%d Hz; the X server reports %d Hz%s), frames paced at %u ms\n",
                refreshMs, hz, reported, reported > 0 ? "" : ", so the host takes its own 60", desktop::RefreshMs(hz));
    std::printf("  load average before %s, after %s\n", loadBefore.c_str(), LoadAverage().c_str());
    if (failed > 0) std::printf("  deals that failed: %d (told on standard error)\n", failed);
    return failed > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: kestrel-latency-probe KESTREL KESTREL_SOLVE MOVES [FIRST_DEAL]\n");
        return 2;
    }
    const int moves = std::atoi(argv[3]);
    const int firstDeal = argc == 5 ? std::atoi(argv[4]) : 1;
    if (moves < 1 || firstDeal < 0) {
        std::fprintf(stderr, "kestrel-latency-probe: MOVES must be 1 or more, FIRST_DEAL 0 or more\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    try {
        return Run(argv[1], argv[2], moves, firstDeal);
    } catch (const Failure& failure) {
        std::fflush(stdout);
        std::fprintf(stderr, "kestrel-latency-probe: %s\n", failure.what());
        return 1;
    }
}
