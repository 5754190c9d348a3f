/*
 * Reads the tests' line-based data files into cases and matrix rows. eachLine opens a file, drops
 * line ends, skips comments and hands each remaining line to a callback as a Line, a cursor that
 * moves from left to right and whose methods take one piece at a time. readCases and readMatrix
 * supply the callbacks, and so the two grammars. In a case file order matters: a case line opens a
 * case, and the lines after it add to that case until the next one. A mistake found on the way
 * throws CaseDataError, so the caller gets no half-read result.
 */
#include "case_data.h"

#include "calls.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>

namespace plorn_test {
namespace {

// The words of one line of a data file, read left to right.
class Line {
  public:
    // Keeps a reference to text but a copy of where: the string must outlive the Line and stay
    // unchanged while it is read.
    Line(const std::string &text, const std::string &where)
        : text_(text), where_(where) {}

    // Being noreturn lets callers such as prompt() end in a call to it without returning a value.
    [[noreturn]] void fail(const std::string &message) const {
        throw CaseDataError(where_ + ": " + message);
    }

    bool atEnd() {
        skipBlanks();
        return at_ == text_.size();
    }

    // Moves past blanks but not past the character it returns. At the end of the line it gives
    // NUL, which matches none of the characters asked for, so take() fails there instead of
    // running on.
    char peek() {
        skipBlanks();
        return at_ < text_.size() ? text_[at_] : '\0';
    }

    // A name: letters, digits, '_', '-', '.' and '/'.
    std::string word() {
        skipBlanks();
        size_t start = at_;
        // The comma belongs to a word too, so that a runtime list such as "glibc,musl" comes back
        // in one piece for namesRuntime.
        while (at_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[at_])) ||
                std::string("_-./,").find(text_[at_]) != std::string::npos)) {
            ++at_;
        }
        if (at_ == start) {
            fail("expected a name at column " + std::to_string(start + 1));
        }
        return text_.substr(start, at_ - start);
    }

    long number() {
        skipBlanks();
        const char *start = text_.c_str() + at_;
        char *end = nullptr;
        // strtol sets errno only when it fails, so a value left from an earlier call would look
        // like an error here.
        errno = 0;
        long value = std::strtol(start, &end, 10);
        // Where long is 64 bits the two bounds refuse what an int cannot hold; where it is 32
        // bits, strtol reports the overflow through errno. Either way the result fits an int,
        // which the cast in argument() relies on.
        if (end == start || errno != 0 || value < INT_MIN || value > INT_MAX) {
            fail("expected a number at column " + std::to_string(at_ + 1));
        }
        at_ += static_cast<size_t>(end - start);
        return value;
    }

    void take(char c) {
        if (peek() != c) {
            fail(std::string("expected '") + c + "' at column " +
                 std::to_string(at_ + 1));
        }
        ++at_;
    }

    // A C-style quoted string: \n \r \t \\ \" \' \0 and \xHH (two digits).
    std::string quoted() {
        // take() passes over blanks before the opening quote; from there the loop reads text_
        // directly, so blanks inside the quotes are kept.
        take('"');
        std::string value;
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c != '\\') {
                value += c;
                continue;
            }
            // A backslash as the last character leaves the loop with the cursor at the end, where
            // the check below reports an unterminated string.
            if (at_ >= text_.size()) {
                break;
            }
            char e = text_[at_++];
            switch (e) {
            case 'n':
                value += '\n';
                break;
            case 'r':
                value += '\r';
                break;
            case 't':
                value += '\t';
                break;
            case '0':
                value += '\0';
                break;
            case '\\':
            case '"':
            case '\'':
                value += e;
                break;
            case 'x': {
                // Exactly two digits are taken, so "\x41B" is the byte 0x41 followed by the letter
                // B. Near the end of the line substr gives fewer than two characters, which the
                // size test catches before hex[1] is looked at.
                std::string hex = text_.substr(at_, 2);
                if (hex.size() != 2 ||
                    !std::isxdigit(static_cast<unsigned char>(hex[0])) ||
                    !std::isxdigit(static_cast<unsigned char>(hex[1]))) {
                    fail("\\x takes two hexadecimal digits");
                }
                value +=
                    static_cast<char>(std::strtol(hex.c_str(), nullptr, 16));
                at_ += 2;
                break;
            }
            default:
                fail(std::string("unknown escape \\") + e);
            }
        }
        if (at_ >= text_.size()) {
            fail("unterminated string");
        }
        ++at_;
        return value;
    }

    // A quoted string, repeated when "* COUNT" follows.
    std::string repeated() {
        std::string piece = quoted();
        if (peek() != '*') {
            return piece;
        }
        // For example, "ab" * 3 gives ababab, and a count of 0 gives an empty string.
        take('*');
        long count = number();
        if (count < 0) {
            fail("a negative repeat");
        }
        std::string value;
        for (long i = 0; i < count; ++i) {
            value += piece;
        }
        return value;
    }

    // Text to the end of the line: quoted pieces, and where `prompts` allows
    // them, the library's prompts by name.
    std::string text(bool prompts) {
        std::string value;
        if (atEnd()) {
            fail("expected text");
        }
        // Pieces are joined with nothing between them: "a" "b" * 2 gives abb. The loop runs to the
        // end of the line, so a directive that reads its argument here needs no check for leftover
        // words.
        while (!atEnd()) {
            if (peek() == '"') {
                value += repeated();
            } else if (prompts) {
                value += prompt();
            } else {
                fail("expected a quoted string at column " +
                     std::to_string(at_ + 1));
            }
        }
        return value;
    }

    // The rest of the line as it stands.
    std::string rest() const { return text_.substr(at_); }

  private:
    void skipBlanks() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t')) {
            ++at_;
        }
    }

    int argument() {
        take('(');
        long value = number();
        take(')');
        return static_cast<int>(value);
    }

    std::string prompt() {
        const std::string name = word();
        if (name == "expression") {
            return plorn_calls::kExpressionPrompt;
        }
        if (name == "count") {
            return plorn_calls::countPrompt(argument());
        }
        if (name == "item") {
            return plorn_calls::itemPrompt(argument());
        }
        if (name == "items") {
            return plorn_calls::itemPrompts(argument());
        }
        if (name == "incremental-done") {
            return plorn_calls::kIncrementalSortDone;
        }
        if (name == "decremental-done") {
            return plorn_calls::kDecrementalSortDone;
        }
        fail("unknown prompt " + name);
    }

    const std::string &text_;
    std::string where_;
    // Index of the next unread character, counted from 0; messages add 1 to give a column. It
    // never passes text_.size(), which the substr calls need in order not to throw.
    size_t at_ = 0;
};

// Reads `path` line by line; `each` gets every line that is not blank or a
// comment.
template <typename Each> void eachLine(const std::string &path, Each each) {
    // Binary mode keeps a CR visible on every platform, so the code below drops it the same way
    // everywhere.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw CaseDataError(path + ": cannot be read");
    }
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        const std::string where = path + ":" + std::to_string(number);
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        // Comes before the skip below, so a comment that ends in a blank, or a line of blanks
        // alone, is refused as well.
        if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            throw CaseDataError(where + ": a blank at the end of the line");
        }
        size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#') {
            continue;
        }
        // The Line refers to text, which the next getline overwrites, so the callback must not
        // keep it.
        Line line(text, where);
        each(line);
    }
}

} // namespace

// Whether a word that names C runtimes ("glibc", "glibc,musl") names
// `runtime`; nothing when the word is not such a list.
static std::optional<bool> namesRuntime(const std::string &word,
                                        const std::string &runtime) {
    static const std::set<std::string> kRuntimes = {"glibc", "musl", "msvcrt"};
    bool named = false;
    for (size_t at = 0;;) {
        size_t end = word.find(',', at);
        // For the last name end is npos, and substr cuts the oversized length to what is left. A
        // trailing comma leaves an empty name, which is not in the set.
        std::string one = word.substr(at, end - at);
        if (!kRuntimes.count(one)) {
            return std::nullopt;
        }
        // A match does not end the loop, because a later unknown name still means that the word is
        // no runtime list: "musl,other" gives nothing even for musl.
        named = named || one == runtime;
        if (end == std::string::npos) {
            return named;
        }
        at = end + 1;
    }
}

std::vector<Case> readCases(const std::string &path,
                            const std::string &runtime) {
    std::vector<Case> cases;
    std::set<std::string> names;
    eachLine(path, [&](Line &line) {
        // "glibc LINE", "glibc,musl LINE": the line counts on those runtimes
        // only; it is read all the same, so that a mistake in it shows
        // anywhere.
        bool applies = true;
        std::string directive = line.peek() == '@' ? "@" : line.word();
        // The condition asks whether the word is a runtime list, not whether it names this
        // runtime. With "glibc" read for musl the optional holds false, yet the branch is taken:
        // applies becomes false and the real directive is read next.
        if (std::optional<bool> named = namesRuntime(directive, runtime)) {
            applies = *named;
            directive = line.peek() == '@' ? "@" : line.word();
        }
        if (directive == "case") {
            // If a case line were skipped on one runtime, the lines below it would be added to the
            // case before.
            if (!applies) {
                line.fail("a case is named on every runtime");
            }
            std::string name = line.word();
            if (!line.atEnd()) {
                line.fail("a case name is one word");
            }
            if (!names.insert(name).second) {
                line.fail("a second case named " + name);
            }
            cases.push_back({name, {}, {}, {}});
            return;
        }
        if (cases.empty()) {
            line.fail("'" + directive + "' before the first case");
        }
        Case &c = cases.back();
        if (directive == "@") {
            // peek() stopped at the '@' without taking it, so the report is copied from there as
            // written, with no escapes. A report that must end in a blank needs the quoted form of
            // the report directive, since eachLine refuses trailing blanks.
            std::string report = line.rest();
            if (applies) {
                c.results += report.substr(report.find('@')) + "\n";
            }
            return;
        }
        if (directive == "call") {
            std::vector<std::string> calls;
            do {
                calls.push_back(line.quoted());
            } while (!line.atEnd());
            if (applies) {
                c.calls.insert(c.calls.end(), calls.begin(), calls.end());
            }
            return;
        }
        Step step;
        if (directive == "expect") {
            step = expect(line.text(true));
        } else if (directive == "screen") {
            // The rows as the screen shows them: trailing blanks cut.
            std::string rows = line.text(true) + "\n", shown;
            // The newline added above ends the last row, so each row is found the same way. "ab
            // \ncd " becomes "ab\ncd". In a row of blanks alone find_last_not_of gives npos, and
            // npos + 1 is 0, so the whole row is erased and an empty one stays.
            for (size_t at = 0, end; at < rows.size(); at = end + 1) {
                end = rows.find('\n', at);
                std::string row = rows.substr(at, end - at);
                row.erase(row.find_last_not_of(' ') + 1);
                shown += (at == 0 ? "" : "\n") + row;
            }
            step = screen(shown);
        } else if (directive == "type") {
            step = type(line.text(false));
        } else if (directive == "report") {
            std::string report = line.text(false);
            if (report.rfind("@ ", 0) != 0 ||
                report.find('\n') != std::string::npos) {
                line.fail("a report line starts with \"@ \" and is one line");
            }
            if (applies) {
                c.results += report + "\n";
            }
            return;
        } else if (directive == "end") {
            step = endOfInput();
        } else if (directive == "pause") {
            step = pause();
        } else {
            line.fail("unknown directive " + directive);
        }
        // The other steps have read their line to its end through text(); these two read nothing,
        // so leftover words are caught here.
        if (step.kind == Step::EndOfInput || step.kind == Step::Pause) {
            if (!line.atEnd()) {
                line.fail("'" + directive + "' takes nothing");
            }
        }
        if (applies) {
            c.steps.push_back(step);
        }
    });
    for (const Case &c : cases) {
        // Only lines that apply to this runtime were collected, so a case whose report lines all
        // name other runtimes fails here too.
        if (c.results.empty()) {
            throw CaseDataError(path + ": case " + c.name +
                                " has no report line");
        }
    }
    return cases;
}

std::vector<MatrixRow> readMatrix(const std::string &path) {
    std::vector<MatrixRow> rows;
    eachLine(path, [&](Line &line) {
        // PREFIX/SUITE.TEST TABLE [crlf]
        std::string name = line.word();
        size_t slash = name.find('/');
        size_t dot = name.find('.');
        // None of the three parts may be empty, the prefix holds no dot, and the test holds
        // neither a dot nor a slash.
        if (slash == std::string::npos || dot == std::string::npos ||
            dot < slash || slash == 0 || dot == slash + 1 ||
            dot + 1 == name.size() ||
            name.find_first_of("/.", dot + 1) != std::string::npos) {
            line.fail("expected PREFIX/SUITE.TEST, saw " + name);
        }
        MatrixRow row;
        row.prefix = name.substr(0, slash);
        // For "a/b.c" slash is 1 and dot is 3, so the suite is the one character from index 2.
        row.suite = name.substr(slash + 1, dot - slash - 1);
        row.test = name.substr(dot + 1);
        row.table = line.word();
        if (!line.atEnd()) {
            std::string form = line.word();
            if (form != "crlf" || !line.atEnd()) {
                line.fail("the only form is crlf, saw " + form);
            }
            row.crLf = true;
        }
        rows.push_back(row);
    });
    return rows;
}

} // namespace plorn_test
