// Every language's session host, run as a person runs it: on a terminal
// (canonical mode, echo off), each line typed only once its prompt has
// appeared, through bindings/run-session. What the terminal shows must be
// bindings/session.expected, byte for byte, for every language.
//
// Built as the Windows suite's driver (PLORN_WINDOWS_PROGRAMS), it runs the
// Windows hosts instead (run-session --windows) on a Windows console under
// Wine, and compares the screen: the same transcript with each typed line
// echoed after its prompt.
//
// The languages come from the build (PLORN_SESSION_LANGUAGES); CTest builds
// each host first, in a fixture of its own (run-session --build), and skips
// a language whose toolchain is missing.
#include "calls.h"
#include "console_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace plorn_test {
namespace {

// The lines a person types, each after the prompt it answers.
struct Answer {
    std::string prompt;
    const char *line;
};

using plorn_calls::itemPrompt;
using plorn_calls::kExpressionPrompt;

const Answer kAnswers[] = {
    {plorn_calls::countPrompt(5), "3\n"},
    {itemPrompt(1), "10\n"},
    {itemPrompt(2), "-4\n"},
    {itemPrompt(3), "7\n"},
    {kExpressionPrompt, "* -3/5 7/2\n"},
    {kExpressionPrompt, "+ 1/4 2/4\n"},
    {"Name: ", "Ada Lovelace\n"},
    {"Word: ", "  hello world\n"},
    {"Ratio: ", "2.5\n"},
    {"Number: ", "-42\n"},
    {"Continue? ", "yes\n"},
    {kExpressionPrompt, "q\n"},
};

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The expected transcript cut after each prompt, where its answer is typed:
// one piece per answer, then the text after the last one. Empty when a
// prompt is not found in order.
std::vector<std::string> piecesOf(const std::string &transcript) {
    std::vector<std::string> pieces;
    size_t at = 0;
    for (const Answer &answer : kAnswers) {
        size_t found = transcript.find(answer.prompt, at);
        if (found == std::string::npos) {
            return {};
        }
        size_t end = found + answer.prompt.size();
        pieces.push_back(transcript.substr(at, end - at));
        at = end;
    }
    pieces.push_back(transcript.substr(at));
    return pieces;
}

#if !defined(PLORN_WINDOWS_PROGRAMS)
// The conversation: each piece of the transcript expected, then its answer
// typed.
std::vector<Step> stepsOf(const std::string &transcript) {
    const std::vector<std::string> pieces = piecesOf(transcript);
    std::vector<Step> steps;
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        steps.push_back(expect(pieces[i]));
        steps.push_back(type(kAnswers[i].line));
    }
    if (!pieces.empty()) {
        steps.push_back(expect(pieces.back()));
    }
    return steps;
}

#else
// The console's size (tests/screen.py keeps the same).
constexpr size_t kColumns = 80;
constexpr size_t kRows = 24;

// What an 80x24 console shows once `text` has been written to it from the
// top: its lines wrapped at the right edge, the rows scrolled off the top
// gone, trailing blanks and the blank rows at the bottom cut, as the screen
// reader reports it. The row the cursor ends on counts, even when empty.
std::string screenOf(const std::string &text) {
    std::vector<std::string> rows;
    size_t at = 0;
    while (true) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(
            at, end == std::string::npos ? std::string::npos : end - at);
        do {
            rows.push_back(line.substr(0, kColumns));
            line.erase(0, kColumns);
        } while (!line.empty());
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    if (rows.size() > kRows) {
        rows.erase(rows.begin(), rows.end() - kRows);
    }
    for (std::string &row : rows) {
        row.erase(row.find_last_not_of(' ') + 1);
    }
    while (!rows.empty() && rows.back().empty()) {
        rows.pop_back();
    }
    std::string shown;
    for (size_t i = 0; i < rows.size(); ++i) {
        shown += (i == 0 ? "" : "\n") + rows[i];
    }
    return shown;
}

// The conversation on a console: the console echoes each typed line after
// its prompt and moves to a new line on Enter, so the screen shows the
// expected transcript with the typed lines put in. Each line is typed once
// the screen shows its prompt; at the end the whole screen must match.
std::vector<Step> screenStepsOf(const std::string &transcript) {
    const std::vector<std::string> pieces = piecesOf(transcript);
    std::vector<Step> steps;
    std::string shown;
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        shown += pieces[i];
        steps.push_back(screen(screenOf(shown)));
        steps.push_back(type(kAnswers[i].line));
        shown += kAnswers[i].line;
    }
    if (!pieces.empty()) {
        shown += pieces.back();
        steps.push_back(screen(screenOf(shown)));
    }
    return steps;
}

const std::vector<std::string> kScreenRenderer = {PLORN_PYTHON_PATH,
                                                  PLORN_SCREEN_SCRIPT};

TEST(ScreenOf, WrapsScrollsAndCutsAsAConsoleShows) {
    EXPECT_EQ(screenOf(""), "");
    EXPECT_EQ(screenOf("a? "), "a?");
    EXPECT_EQ(screenOf("a? 1\nb\n\n"), "a? 1\nb");
    EXPECT_EQ(screenOf(std::string(kColumns + 3, 'x')),
              std::string(kColumns, 'x') + "\nxxx");
    EXPECT_EQ(screenOf(std::string(kColumns, 'x') + "\ny"),
              std::string(kColumns, 'x') + "\ny");
    std::string lines, lastRows;
    for (int i = 0; i < 30; ++i) {
        lines += std::to_string(i) + "\n";
        if (i >= 30 - static_cast<int>(kRows) + 1) {
            lastRows += (lastRows.empty() ? "" : "\n") + std::to_string(i);
        }
    }
    // The cursor's empty row is the bottom one, so 23 numbered rows show.
    EXPECT_EQ(screenOf(lines), lastRows);
}
#endif

class Session : public testing::TestWithParam<std::string> {};

#if !defined(PLORN_WINDOWS_PROGRAMS)
#define PLORN_SESSION_TEST ShowsTheSharedTranscriptOnATerminal
#else
#define PLORN_SESSION_TEST ShowsTheSharedTranscriptOnAWindowsConsole
#endif

TEST_P(Session, PLORN_SESSION_TEST) {
    const std::string &language = GetParam();
    const std::string expected = readFile(PLORN_SESSION_EXPECTED);
#if !defined(PLORN_WINDOWS_PROGRAMS)
    const std::vector<Step> steps = stepsOf(expected);
#else
    const std::vector<Step> steps = screenStepsOf(expected);
#endif
    ASSERT_FALSE(steps.empty())
        << PLORN_SESSION_EXPECTED << " lacks a prompt that is answered";
#if defined(PLORN_WINDOWS_PROGRAMS)
    // The sign that the host ran to its end: the line it prints after the
    // last line typed is the bottom row of the final screen.
    const std::string lastPrompt = kAnswers[std::size(kAnswers) - 1].prompt;
    const std::string printedLast =
        expected.substr(expected.rfind(lastPrompt) + lastPrompt.size());
    const std::string &finalScreen = steps.back().text;
    ASSERT_GT(printedLast.size(), 1u);
    ASSERT_EQ(finalScreen.substr(finalScreen.rfind('\n') + 1) + "\n",
              printedLast);
#endif

#if !defined(PLORN_WINDOWS_PROGRAMS)
    Transcript t =
        converse(Channel::Terminal,
                 {PLORN_RUN_SESSION, language, PLORN_MODULE_PATH}, steps);
    EXPECT_EQ(t.failure, "") << "stderr: " << t.errors;
    EXPECT_EQ(t.output, expected) << "stderr: " << t.errors;
#else
    // The host's standard input and output on one console; what it printed
    // is read off the screen.
    Transcript t =
        converse(Channel::ConsoleScreen,
                 {PLORN_RUN_SESSION, "--windows", language, PLORN_MODULE_PATH},
                 steps, kScreenRenderer);
    EXPECT_EQ(t.failure, "") << "stderr: " << t.errors;
    EXPECT_EQ(t.screen, steps.back().text) << "stderr: " << t.errors;
#endif
    EXPECT_EQ(t.exitCode, 0) << "stderr: " << t.errors;
}

// The languages the build names, separated by blanks.
std::vector<std::string> sessionLanguages() {
    std::istringstream words(PLORN_SESSION_LANGUAGES);
    std::vector<std::string> languages;
    for (std::string word; words >> word;) {
        languages.push_back(word);
    }
    return languages;
}

INSTANTIATE_TEST_SUITE_P(Languages, Session,
                         testing::ValuesIn(sessionLanguages()),
                         [](const testing::TestParamInfo<std::string> &info) {
                             return info.param;
                         });

} // namespace
} // namespace plorn_test
