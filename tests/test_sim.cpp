// The whole program end to end, through kestrel-sim: scripts in, exit codes,
// per-step records and frames out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_record.h"
#include "game/plays.h"
#include "game/touch_zones.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The outcome of one simulator run. exitCode stays -1 unless the process exited normally; each
// entry of states is one fgets read of standard output and keeps its trailing newline; errors
// holds whatever the run wrote to standard error.
struct SimRun {
    int exitCode = -1;
    std::vector<std::string> states;  // one JSON line per step
    std::string errors;
};

// Programs are looked up under KESTREL_BIN when it is set, else under build/bin relative to the
// working folder; with no variable, Bin("kestrel-sim") gives "build/bin/kestrel-sim".
std::string Bin(const std::string& name) {
    const char* bin = std::getenv("KESTREL_BIN");
    return (bin != nullptr ? std::string(bin) : std::string("build/bin")) + "/" + name;
}

// Every call starts a fresh process that plays the whole script from its first line, which is why
// the tests below grow one script and rerun it. The default "--state" makes the simulator print
// one JSON line per step; callers that pass their own args must repeat it to get any states.
SimRun RunSim(const std::string& script, const std::string& args = "--state") {
    const std::string folder = testing_support::TempFolder("sim");
    const std::string scriptPath = folder + "/script.txt", errorPath = folder + "/stderr.txt";
    std::ofstream(scriptPath) << script;
    // Standard error goes to a file rather than the pipe, so states holds only the simulator's
    // standard output and errors can be read after the pipe is closed.
    const std::string command = Bin("kestrel-sim") + " --script " + scriptPath + " " + args + " 2>" + errorPath;
    SimRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    char line[8192];
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) run.states.emplace_back(line);
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    // pclose gives a wait status; a run ended by a signal, or a pipe that never opened, leaves
    // exitCode at -1, which no test accepts as success.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errors(errorPath);
    // A missing or empty error file leaves errors empty.
    run.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    return run;
}

// A field of one JSON state line: a number, a string or an array, as text.
std::string Field(const std::string& json, const std::string& key) {
    // The tag carries the key's opening quote, so a key such as "Rank" cannot match inside
    // "wasteRank"; only the first occurrence in the line is used.
    const std::string tag = "\"" + key + "\":";
    size_t start = json.find(tag);
    if (start == std::string::npos) return "";
    start += tag.size();
    size_t end = start;
    int depth = 0;
    // Brackets raise and lower the depth, so commas inside an array do not end the value; at depth
    // 0 a comma or closing brace does. For {"state":"Play","tableau":[1,2],"score":7}, tableau
    // gives "[1,2]" and state gives "Play".
    for (; end < json.size(); ++end) {
        const char c = json[end];
        if (c == '[') ++depth;
        if (c == ']') --depth;
        if (depth == 0 && (c == ',' || c == '}')) break;
    }
    std::string value = json.substr(start, end - start);
    // A string value loses its first and last characters, the quotes; numbers and arrays come back
    // as written.
    if (!value.empty() && value.front() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

// A missing key yields "", on which std::stol throws std::invalid_argument, so an absent field
// fails the test rather than reading as 0.
long Number(const std::string& json, const std::string& key) { return std::stol(Field(json, key)); }

std::vector<int> Numbers(const std::string& array) {
    std::vector<int> numbers;
    std::string digits;
    // The appended comma flushes a number that ends the text. Any non-digit separates numbers, so
    // "[0,12,5]" gives {0, 12, 5} and a minus sign is dropped.
    for (char c : array + ",") {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (!digits.empty()) {
            numbers.push_back(std::stoi(digits));
            digits.clear();
        }
    }
    return numbers;
}

// The x of a column whose nearest card matches the waste, or -1.
int PlayableColumnX(const std::string& state) {
    // The tableau array is read as seven columns of five rows, column after column, so column col,
    // row row is cells[col * 5 + row].
    const std::vector<int> cells = Numbers(Field(state, "tableau"));
    const int waste = static_cast<int>(Number(state, "wasteRank"));
    for (int col = 0; col < 7; ++col) {
        // Rows are scanned from the last down; empty cells (0) are skipped, and the break after
        // the first card means only a column's nearest card is tried.
        for (int row = 4; row >= 0; --row) {
            const int card = cells[col * 5 + row];
            if (card == 0) continue;
            // Columns here count from 0, while ColumnTap counts from 1.
            if (IsPlayable(RankOf(card), waste)) return ColumnTap(col + 1).x;
            break;
        }
    }
    return -1;
}

// A press and release at (120, 160), each followed by a step; from the title this yields two state
// lines, the first in Deal and the second in Play with 36 cards dealt.
const char* const TAP_TITLE_AND_DEAL = "down 120 160\nstep\nup 120 160\nstep\n";

TEST(Sim, TapDealDrawPlayReplayResumeAndQuitByTheCorner) {
    // Deal, then draw with A until some column is playable.
    std::string script = TAP_TITLE_AND_DEAL;
    // "close" is appended to each run so it ends right after the steps of interest.
    SimRun run = RunSim(script + "close\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.states.size(), 2u);
    EXPECT_EQ(Field(run.states[0], "state"), "Deal");
    EXPECT_EQ(Field(run.states[1], "state"), "Play");
    EXPECT_EQ(Number(run.states[1], "cardsDealt"), 36);
    // The test expects 53 presents between the two steps: 52 for the shuffle and one for the
    // table.
    EXPECT_EQ(Number(run.states[1], "presents") - Number(run.states[0], "presents"), 53);  // 52 shuffled + the table
    std::string last = run.states.back();
    const std::string dealtDeck = Field(last, "deck");
    // Each pass adds one draw with A and replays the whole script; the loop stops at the first
    // state where some column's nearest card fits the waste, and fails once all 52 cards are dealt
    // without one.
    while (PlayableColumnX(last) < 0) {
        script += "key A down\nstep\nkey A up\nstep\n";
        run = RunSim(script + "close\n");
        last = run.states.back();
        ASSERT_LT(Number(last, "cardsDealt"), 52) << "no play in this deal";
    }
    const long cardsDealt = Number(last, "cardsDealt");
    EXPECT_EQ(Number(last, "stockLeft"), 52 - cardsDealt);
    const int x = PlayableColumnX(last);
    script += "down " + std::to_string(x) + " 200\nstep\nup " + std::to_string(x) + " 200\nstep\n";
    run = RunSim(script + "close\n");
    // The last state is the step after the stylus is lifted, so the play itself shows in the one
    // before it, with the tap latch still set at 1.
    const std::string played = run.states[run.states.size() - 2];
    EXPECT_GT(Number(played, "score"), Number(last, "score"));
    EXPECT_EQ(Number(played, "superBonus"), 2);
    EXPECT_EQ(Number(played, "sounds"), Number(last, "sounds") + 1);
    EXPECT_EQ(Number(played, "tapLatch"), 1);
    EXPECT_EQ(Number(run.states.back(), "tapLatch"), 0);

    // Menu, replay: the same deck again with the score back to 0.
    script += "down 10 10\nstep\nup 10 10\nstep\ndown 20 50\nstep\nup 20 50\n";
    // The replay touch at (20, 50) is followed by one step, so Menu shows three lines from the end
    // and Play on the last.
    run = RunSim(script + "step\nclose\n");
    const std::string replayed = run.states.back();
    EXPECT_EQ(Field(run.states[run.states.size() - 3], "state"), "Menu");
    EXPECT_EQ(Field(replayed, "state"), "Play");
    EXPECT_EQ(Field(replayed, "deck"), dealtDeck);
    EXPECT_EQ(Number(replayed, "score"), 0);
    EXPECT_EQ(Number(replayed, "cardsDealt"), 36);

    // Menu by C, resume, then quit through the corner with the stylus up.
    script += "step\nkey C down\nstep\nkey C up\nstep\ndown 10 80\nstep\nup 10 80\n";
    // The corner is pressed and released before the same step, and "step 5" is never reached.
    run = RunSim(script + "down 200 5\nup 200 5\nstep\nstep 5\n");
    EXPECT_EQ(run.exitCode, 0);
    const size_t n = run.states.size();
    EXPECT_EQ(Field(run.states[n - 2], "state"), "Play");  // resumed
    EXPECT_EQ(Field(run.states[n - 3], "state"), "Menu");
    EXPECT_EQ(Number(run.states[n - 1], "score"), 0);
    // The corner quit ends the run at that step: nothing more is stepped.
    EXPECT_EQ(Number(run.states[n - 1], "step"), static_cast<long>(n));
}

// The menu keeps the game until a touch made while it shows picks an item:
// neither the last stylus position nor the touch that opened it counts.
TEST(Sim, TheMenuNeverActsOnATouchFromBeforeItShowed) {
    struct Case {
        const char* what;
        std::string script;
    };
    // One step on the title, the tap that deals, three steps and one draw, so every case opens the
    // menu with 37 cards dealt.
    const std::string play = std::string("step\n") + TAP_TITLE_AND_DEAL + "step 3\nkey A down\nstep\nkey A up\nstep\n";
    const std::vector<Case> cases = {
        {"C with the last position on replay",
         play + "down 10 55\nstep\nup 10 55\nstep\nkey C down\nstep\nkey C up\nstep 3\n"},
        {"a click held on MENU's lower edge", play + "down 20 18\nstep 2\nup 20 18\nstep 3\n"},
        {"a click held on MENU's lowest row", play + "down 49 19\nstep 2\nup 49 19\nstep 3\n"},
        {"the opening touch dragged onto replay", play + "down 10 10\nstep\nmove 10 55\nstep 2\nup 10 55\nstep\n"},
    };
    for (const Case& c : cases) {
        const SimRun run = RunSim(c.script);
        ASSERT_EQ(run.exitCode, 0) << c.what << run.errors;
        size_t opened = 0;
        while (opened < run.states.size() && Field(run.states[opened], "state") != "Menu") ++opened;
        ASSERT_LT(opened + 3, run.states.size()) << c.what;
        const std::string& menu = run.states[opened];
        EXPECT_EQ(Number(menu, "cardsDealt"), 37) << c.what;
        for (size_t i = opened; i < run.states.size(); ++i) {
            const std::string& state = run.states[i];
            EXPECT_EQ(Field(state, "state"), "Menu") << c.what << ", step " << i + 1;
            EXPECT_EQ(Field(state, "tableau"), Field(menu, "tableau")) << c.what;
            EXPECT_EQ(Number(state, "cardsDealt"), 37) << c.what;
            EXPECT_EQ(Number(state, "score"), Number(menu, "score")) << c.what;
            EXPECT_EQ(Number(state, "replayDeal"), 0) << c.what;
        }
    }
}

TEST(Sim, StartQuitsFromEveryStateWithZero) {
    // Three starting points: the title, a fresh deal, and the menu opened with C.
    for (const std::string& before : {std::string(), std::string(TAP_TITLE_AND_DEAL), std::string(TAP_TITLE_AND_DEAL) + "key C down\nstep\n"}) {
        const SimRun run = RunSim(before + "key Start down\nstep\nstep 10\n");
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_FALSE(run.states.empty());
        EXPECT_EQ(Number(run.states.back(), "step"), static_cast<long>(run.states.size()));
        // Start ends the run within a few steps, long before the ten extra steps could all run.
        EXPECT_LT(run.states.size(), 6u);
    }
}

TEST(Sim, ATouchOnTheQuitZoneOfTheTitleQuitsBeforeAnyDeal) {
    // The touch at (200, 10) ends the run on its first step, while the state is still Deal and no
    // card has been dealt.
    const SimRun run = RunSim("down 200 10\nstep\nstep 5\n");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.states.size(), 1u);
    EXPECT_EQ(Field(run.states[0], "state"), "Deal");
    EXPECT_EQ(Number(run.states[0], "cardsDealt"), 0);
}

TEST(Sim, ClosingTheWindowOrEndingTheScriptExitsWithZero) {
    // A close command, the end of the script and an empty script each end the run with 0; steps
    // after close are not run.
    EXPECT_EQ(RunSim(std::string(TAP_TITLE_AND_DEAL) + "close\nstep 3\n").exitCode, 0);
    EXPECT_EQ(RunSim(TAP_TITLE_AND_DEAL).exitCode, 0);
    EXPECT_EQ(RunSim("").exitCode, 0);
}

std::string ReadFile(const std::string& path) {
    // A missing file reads as an empty string, so two missing frames compare equal; the frame
    // tests check existence where that matters.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(Sim, FocusLostSkipsFramesAndTheNextFrameAfterItIsWhole) {
    const std::string frames = testing_support::TempFolder("focus-frames");
    const SimRun run = RunSim(std::string(TAP_TITLE_AND_DEAL) +
                                  "focus lost\nkey A down\nstep\nkey A up\nstep\n"  // step 3 draws, unseen
                                  "focus gained\ndown 236 100\nstep\nup 236 100\nstep\n",  // step 5 presents
                              "--state --frames " + frames);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The draw at step 3 still happens while focus is lost: 37 cards are dealt.
    EXPECT_EQ(Number(run.states[2], "cardsDealt"), 37);
    EXPECT_TRUE(fs::exists(frames + "/step-00003.png"));
    // Step 3 draws unseen, so its frame file repeats step 2's picture, and step 4 writes no frame
    // at all.
    EXPECT_EQ(ReadFile(frames + "/step-00003.png"), ReadFile(frames + "/step-00002.png"));
    EXPECT_FALSE(fs::exists(frames + "/step-00004.png"));  // nothing presented
    EXPECT_NE(ReadFile(frames + "/step-00005.png"), ReadFile(frames + "/step-00002.png"));
    EXPECT_EQ(ReadFile(frames + "/final.png"), ReadFile(frames + "/step-00005.png"));
}

// The game as a state line shows it, without the device's counters and the
// step's number, which undo does not take back.
std::string GameFields(const std::string& state) {
    // The device's counters and the step number are left out, so two lines compare equal when only
    // the game matches; undo does not take those counters back.
    std::string game;
    for (const char* key : {"state", "score", "superBonus", "stockLeft", "cardsDealt", "wasteRank", "wasteOffset",
                            "dealSeed", "carryScore", "replayDeal", "tapLatch", "tableau", "deck"})
        game += std::string(key) + "=" + Field(state, key) + " ";
    return game;
}

// Two draws, undone and redone between steps; an undo on the title, one
// past the deal's start and a redo after a new move do nothing. The step
// after an undo shows the restored screen although it presents nothing.
TEST(Sim, UndoAndRedoActBetweenStepsAndShowTheirResult) {
    const std::string frames = testing_support::TempFolder("undo-frames");
    const std::string draw = "key A down\nstep\nkey A up\nstep\n";
    // The undo before the title tap and the redo at step 14 must change nothing; "--tick0 5000"
    // fixes the starting tick.
    const SimRun run = RunSim("undo\n" + std::string(TAP_TITLE_AND_DEAL) + "step\n" +  // steps 1-3
                                  draw + draw +                                         // 4-7
                                  "undo\nstep\n"                                        // 8: as after 5
                                  "redo\nstep\n"                                        // 9: as after 7
                                  "undo\nundo\nundo\nstep\n"                            // 10: as after 3
                                  "redo\nstep\n" +                                      // 11: as after 5
                                  draw +                                                // 12-13: as 6-7
                                  "redo\nstep\n",                                       // 14: nothing to redo
                              "--state --tick0 5000 --frames " + frames);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.states.size(), 14u);
    // Steps count from 1, so step s is states[s - 1].
    const auto game = [&run](size_t step) { return GameFields(run.states[step - 1]); };
    EXPECT_EQ(Field(run.states[0], "state"), "Deal") << "the undo on the title did nothing";
    EXPECT_EQ(Number(run.states[2], "cardsDealt"), 36);
    EXPECT_EQ(Number(run.states[6], "cardsDealt"), 38);
    EXPECT_EQ(game(8), game(5));
    EXPECT_EQ(game(9), game(7));
    EXPECT_EQ(game(10), game(3));
    EXPECT_EQ(game(11), game(5));
    EXPECT_EQ(game(13), game(7));
    EXPECT_EQ(game(14), game(13));
    // Steps 8 to 11 present nothing; their frames are the screens restored.
    EXPECT_EQ(Number(run.states[10], "presents"), Number(run.states[6], "presents"));
    // Each restored step's frame is compared with the picture written when that game state was
    // first reached, not with the step whose game fields it matches.
    EXPECT_EQ(ReadFile(frames + "/step-00008.png"), ReadFile(frames + "/step-00004.png"));
    EXPECT_EQ(ReadFile(frames + "/step-00009.png"), ReadFile(frames + "/step-00006.png"));
    EXPECT_EQ(ReadFile(frames + "/step-00010.png"), ReadFile(frames + "/step-00002.png"));
    EXPECT_EQ(ReadFile(frames + "/step-00011.png"), ReadFile(frames + "/step-00004.png"));
    EXPECT_FALSE(fs::exists(frames + "/step-00014.png"));
    EXPECT_EQ(ReadFile(frames + "/final.png"), ReadFile(frames + "/step-00012.png"));
}

// The same script and starting tick must give identical state lines, step for step.
TEST(Sim, TheSameScriptReplaysTheSameRun) {
    const std::string script = std::string(TAP_TITLE_AND_DEAL) + "key A down\nstep\nkey A up\nstep\nwait 5000\nstep 3\n";
    const SimRun first = RunSim(script, "--state --tick0 123456");
    const SimRun second = RunSim(script, "--state --tick0 123456");
    EXPECT_EQ(first.states, second.states);
    const SimRun other = RunSim(script, "--state --tick0 98765");
    // A different starting tick gives a different deal seed.
    EXPECT_NE(Field(first.states[1], "dealSeed"), Field(other.states[1], "dealSeed"));
    // The wait advances the tick by exactly 5000 between the fourth and the last state.
    EXPECT_EQ(Number(first.states.back(), "tick") - Number(first.states[3], "tick"), 5000);
}

TEST(Sim, AMissingStockPictureEndsWithOneAndFileApiPicturesAreOptional) {
    const std::string root = testing_support::TempFolder("art-copy");
    fs::copy(testing_support::ArtRoot(), root, fs::copy_options::recursive);
    // Without these five pictures the run still ends with 0; once add.bmp is removed as well, the
    // program ends with 1 before any step.
    for (const char* name : {"bar.bmp", "title.bmp", "menu.bmp", "star.bmp", "100.bmp"})
        fs::remove(root + "/kestrel/images/" + name);
    EXPECT_EQ(RunSim(std::string(TAP_TITLE_AND_DEAL) + "step 3\n", "--state --root " + root).exitCode, 0);
    fs::remove(root + "/kestrel/images/add.bmp");
    const SimRun run = RunSim(TAP_TITLE_AND_DEAL, "--state --root " + root);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.states.empty());
}

TEST(Sim, BadScriptsAndArgumentsExitWithTwoBeforeTheProgramStarts) {
    struct Case {
        std::string script, args, message;
    } cases[] = {
        {"step\njump 3\n", "", "line 2"},
        {"down 1\n", "", "line 1"},
        {"down 70000 5\n", "", "line 1"},
        {"# fine\n\nkey Q down\n", "", "line 3"},
        {"step 0\n", "", "line 1"},
        {"wait -5\n", "", "line 1"},
        {"step\nundo 2\n", "", "line 2"},
        {"redo now\n", "", "line 1"},
        {"", "--frobnicate", "unknown argument"},
        {"", "--tick0 x", "--tick0"},
        {"", "--root", "needs a value"},
    };
    for (const Case& c : cases) {
        const SimRun run = RunSim(c.script, c.args);
        EXPECT_EQ(run.exitCode, 2) << c.script << c.args;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_TRUE(run.states.empty());
    }
}

// A script saved on Windows (a byte-order mark, CR LF) or with lone CRs
// plays exactly as the same script with LF ends; a mark past the first line
// is text, and its line is named.
TEST(Sim, ScriptsWrittenOnAnySystemPlayTheSame) {
    // The plain LF script is the yardstick; every variant below must give the same states.
    const std::string lf = "step 2\ndown 120 290\nstep\nup 120 290\nstep\n";
    const SimRun expected = RunSim(lf);
    ASSERT_EQ(expected.exitCode, 0) << expected.errors;
    const struct {
        const char* name;
        std::string script;
    } cases[] = {
        {"CR LF", "step 2\r\ndown 120 290\r\nstep\r\nup 120 290\r\nstep\r\n"},
        {"byte-order mark and CR LF", "\xEF\xBB\xBFstep 2\r\ndown 120 290\r\nstep\r\nup 120 290\r\nstep\r\n"},
        {"byte-order mark and LF", "\xEF\xBB\xBF" + lf},
        {"lone CR", "step 2\rdown 120 290\rstep\rup 120 290\rstep\r"},
        {"no end on the last line", "step 2\ndown 120 290\nstep\nup 120 290\nstep"},
    };
    for (const auto& c : cases) {
        const SimRun run = RunSim(c.script);
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.errors;
        EXPECT_EQ(run.states, expected.states) << c.name;
    }
    const SimRun marked = RunSim("step\n\xEF\xBB\xBFstep\n");
    EXPECT_EQ(marked.exitCode, 2);
    EXPECT_NE(marked.errors.find("line 2: unknown command"), std::string::npos) << marked.errors;
    const SimRun lone = RunSim("step\rjump\r");
    EXPECT_NE(lone.errors.find("line 2"), std::string::npos) << "a lone CR ends a line: " << lone.errors;
}

}  // namespace
