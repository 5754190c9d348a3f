// Every language's session host, run as a person runs it: on a terminal
// (canonical mode, echo off), each line typed only once its prompt has
// appeared, through bindings/run-session. What the terminal shows must be
// bindings/session.expected, byte for byte, for every language.
//
// The host is built first (run-session --build), with a patience of its
// own, so that compiling never counts against the conversation's. A
// language whose toolchain is missing (exit status 77) is skipped, except
// in CI (CI=true), where it fails.
#include "console_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace plorn_test {
namespace {

// The lines a person types, each after the prompt it answers.
struct Answer {
    const char *prompt;
    const char *line;
};

const char kExpression[] =
    "Enter the expression (e.g. + 1/4 2/4) or q (for termination): ";

const Answer kAnswers[] = {
    {"Dose plithos stoixeiwn (max=5):", "3\n"},
    {"Dose 1 item:", "10\n"},
    {"Dose 2 item:", "-4\n"},
    {"Dose 3 item:", "7\n"},
    {kExpression, "* -3/5 7/2\n"},
    {kExpression, "+ 1/4 2/4\n"},
    {"Name: ", "Ada Lovelace\n"},
    {"Word: ", "  hello world\n"},
    {"Ratio: ", "2.5\n"},
    {"Number: ", "-42\n"},
    {"Continue? ", "yes\n"},
    {kExpression, "q\n"},
};

// Building a host may compile a good deal (Rust, C#, Java) on a slow
// machine; the wait is bounded all the same.
constexpr std::chrono::minutes kBuildPatience{10};

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The conversation: the expected transcript cut after each prompt, where
// its answer is typed. Empty when a prompt is not found in order.
std::vector<Step> stepsOf(const std::string &transcript) {
    std::vector<Step> steps;
    size_t at = 0;
    for (const Answer &answer : kAnswers) {
        size_t found = transcript.find(answer.prompt, at);
        if (found == std::string::npos) {
            return {};
        }
        size_t end = found + std::string(answer.prompt).size();
        steps.push_back(expect(transcript.substr(at, end - at)));
        steps.push_back(type(answer.line));
        at = end;
    }
    steps.push_back(expect(transcript.substr(at)));
    return steps;
}

struct Build {
    int exitCode = -1; // -1: did not end in time
    std::string output;
};

// Runs `run-session --build LANGUAGE MODULE` with no input, its output and
// errors collected in a file, for at most kBuildPatience.
Build buildHost(const std::string &language) {
    Build build;
    std::string log = testing::TempDir() + "plorn_session_build_" + language;
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        int in = open("/dev/null", O_RDONLY);
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execl(PLORN_RUN_SESSION, PLORN_RUN_SESSION, "--build", language.c_str(),
              PLORN_MODULE_PATH, static_cast<char *>(nullptr));
        _exit(127);
    }
    if (pid < 0) {
        build.output = "cannot fork";
        return build;
    }
    auto deadline = std::chrono::steady_clock::now() + kBuildPatience;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            build.output = readFile(log);
            std::remove(log.c_str());
            return build;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    build.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    build.output = readFile(log);
    std::remove(log.c_str());
    return build;
}

bool inCi() {
    const char *ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

class Session : public testing::TestWithParam<std::string> {};

TEST_P(Session, ShowsTheSharedTranscriptOnATerminal) {
    const std::string &language = GetParam();
    const std::string expected = readFile(PLORN_SESSION_EXPECTED);
    const std::vector<Step> steps = stepsOf(expected);
    ASSERT_FALSE(steps.empty())
        << PLORN_SESSION_EXPECTED << " lacks a prompt that is answered";

    Build build = buildHost(language);
    if (build.exitCode == 77) {
        if (inCi()) {
            FAIL() << "the " << language << " toolchain is missing in CI:\n"
                   << build.output;
        }
        GTEST_SKIP() << "the " << language << " toolchain is missing:\n"
                     << build.output;
    }
    ASSERT_EQ(build.exitCode, 0)
        << "building the " << language << " host failed"
        << (build.exitCode == -1 ? " to end in time" : "") << ":\n"
        << build.output;

    Transcript t =
        converse(Channel::Terminal,
                 {PLORN_RUN_SESSION, language, PLORN_MODULE_PATH}, steps);
    EXPECT_EQ(t.failure, "") << "stderr: " << t.errors;
    EXPECT_EQ(t.output, expected) << "stderr: " << t.errors;
    EXPECT_EQ(t.exitCode, 0) << "stderr: " << t.errors;
}

INSTANTIATE_TEST_SUITE_P(Languages, Session,
                         testing::Values("c", "python", "cpp", "node", "csharp",
                                         "java", "pascal", "go", "rust"),
                         [](const testing::TestParamInfo<std::string> &info) {
                             return info.param;
                         });

} // namespace
} // namespace plorn_test
