/*
 * Reads a job file into a JobSpec and throws Failure at the first thing it does not accept.
 * readJob loads the whole file under a size limit and passes the text to parseJob, which splits it
 * into lines, requires the header first and gives each later line to readJobInstruction. That
 * function pulls the fields in order from a JobLine, a cursor over the rest of the line whose
 * errors carry the line number. A final check in parseJob makes sure the required instructions
 * were present.
 */
#include "job_file.h"

#include "video_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>

namespace zorva::video {

namespace {

// Counting the carriage return as a space lets files with CRLF line ends parse like those with
// plain newlines.
bool jobSpaceChar(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The rest of one line after its instruction word, with its number.
class JobLine {
public:
    JobLine(std::string_view rest, int number) : m_rest(rest), m_number(number) {}

    void skipSpaces()
    {
        while (m_at < m_rest.size() && jobSpaceChar(m_rest[m_at]))
            ++m_at;
    }

    // Reads an optional minus and decimal digits, leaving the cursor on the first other character
    // for the next call. Both bounds are inclusive.
    int64_t integer(int64_t low, int64_t high)
    {
        skipSpaces();
        const std::size_t begin = m_at;
        if (m_at < m_rest.size() && m_rest[m_at] == '-')
            ++m_at;
        const std::size_t digits = m_at;
        while (m_at < m_rest.size() && m_rest[m_at] >= '0' && m_rest[m_at] <= '9')
            ++m_at;
        // Catches an empty field as well as a lone minus sign.
        if (m_at == digits)
            fail("a number");
        // Sixteen characters could overflow; fifteen always fit in 64 bits.
        if (m_at - begin >= 16)
            fail("a number in range");
        int64_t value = 0;
        for (std::size_t i = digits; i < m_at; ++i)
            value = value * 10 + (m_rest[i] - '0');
        if (digits != begin)
            value = -value;
        if (value < low || value > high)
            fail("a number in range");
        return value;
    }

    // The cast cannot lose bits, since integer has already held the value between two 32-bit
    // bounds.
    int32_t int32(int32_t low, int32_t high) { return static_cast<int32_t>(integer(low, high)); }

    // Takes everything to the end of the line, so a path can contain spaces and must be the last
    // field of its instruction.
    std::string path()
    {
        skipSpaces();
        std::string_view text = m_rest.substr(m_at);
        while (!text.empty() && jobSpaceChar(text.back()))
            text.remove_suffix(1);
        m_at = m_rest.size();
        // A carriage return left inside would let one line carry a second instruction
        // to whatever reads the path later; a NUL would name another file.
        if (text.empty() || text.find('\r') != std::string_view::npos || text.find('\0') != std::string_view::npos)
            fail("a path");
        std::string out(text);
        // Called only for its check: it throws when the text is not UTF-8 and changes nothing.
        widen(out);
        return out;
    }

    void end()
    {
        skipSpaces();
        if (m_at < m_rest.size())
            fail("the end of the line");
    }

    // Never returns, so callers may carry on as if their condition held. snprintf cuts a long
    // message to fit and still terminates it.
    [[noreturn]] void fail(const char* expected) const
    {
        std::array<char, 160> text{};
        std::snprintf(text.data(), text.size(), "job line %d: expected %s", m_number, expected);
        throw Failure(text.data());
    }

private:
    // A view into the text given to parseJob, which must outlive this object.
    std::string_view m_rest;
    int m_number;
    std::size_t m_at = 0;
};

// Single-valued instructions overwrite an earlier one of the same name, while audio and layer
// append. Fields must be read in exactly this order, because each call moves the cursor.
void readJobInstruction(std::string_view word, JobLine& line, JobSpec& spec)
{
    if (word == "size") {
        // The lower bound of 16 keeps a parsed width from being 0, which parseJob takes to mean
        // that no size was given. The bounds on bitrate and duration do the same for theirs.
        const int32_t width = line.int32(16, 4096);
        const int32_t height = line.int32(16, 4096);
        const int32_t fps = line.int32(1, 60);
        line.end();
        if (width % 2 != 0 || height % 2 != 0)
            line.fail("an even size");
        spec.width = width;
        spec.height = height;
        spec.fps = fps;
    } else if (word == "bitrate") {
        const int32_t video = line.int32(100'000, 50'000'000);
        const int32_t audio = line.int32(0, 1'000'000);
        line.end();
        if (audio != 96'000 && audio != 128'000 && audio != 160'000 && audio != 192'000)
            line.fail("an AAC bitrate");
        spec.videoBitrate = video;
        spec.audioBitrate = audio;
    } else if (word == "duration") {
        const int64_t duration = line.integer(1, 900'000);
        line.end();
        spec.durationMs = duration;
    } else if (word == "output") {
        spec.output = line.path();
    } else if (word == "background") {
        const int32_t fade = line.int32(0, 10'000);
        spec.background = line.path();
        spec.loopFadeMs = fade;
    } else if (word == "audio") {
        if (spec.audio.size() >= kMaxAudioClips)
            line.fail("fewer audio files");
        AudioSpec clip;
        clip.startMs = line.integer(0, 900'000);
        clip.path = line.path();
        // Equal start times are accepted; only a step backwards fails. Clips at 0, 500, 500 pass,
        // and a following 400 does not.
        if (!spec.audio.empty() && clip.startMs < spec.audio.back().startMs)
            line.fail("audio in order");
        spec.audio.push_back(std::move(clip));
    } else if (word == "layer") {
        if (spec.layers.size() >= kMaxLayers)
            line.fail("fewer layers");
        LayerSpec layer;
        layer.x = line.int32(-4096, 4096);
        layer.y = line.int32(-4096, 4096);
        layer.width = line.int32(1, 4096);
        layer.height = line.int32(1, 4096);
        layer.startMs = line.integer(0, 900'000);
        layer.endMs = line.integer(0, 900'000);
        layer.fadeInMs = line.int32(0, 60'000);
        layer.fadeOutMs = line.int32(0, 60'000);
        layer.rise = line.int32(-4096, 4096);
        layer.path = line.path();
        if (layer.startMs >= layer.endMs)
            line.fail("a layer that ends after it starts");
        // File order is kept, and the compositor draws in that order, so the last layer listed
        // ends up on top.
        spec.layers.push_back(std::move(layer));
    } else {
        line.fail("a known instruction");
    }
}

// Closes the descriptor on every way out.
struct JobFd {
    int fd;
    ~JobFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

// Decodes each sequence and checks its value, not just its byte pattern. C3 A9 gives 3 × 64 + 41 =
// 233, at least 0x80, and passes. Empty text passes too.
bool isUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        uint32_t code = 0;
        uint32_t least = 0;
        // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, code = lead & 0x1Fu, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, code = lead & 0x0Fu, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, code = lead & 0x07u, least = 0x10000;
        } else {
            return false;
        }
        // Refuses a sequence cut off by the end of the text, before the loop below would read past
        // it.
        if (i + static_cast<std::size_t>(extra) >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0u) != 0x80u)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Rejects what the lead byte alone cannot: overlong forms such as E0 80 80 (value 0, below
        // 0x800), surrogates such as ED A0 80, and F4 90 80 80, which is 0x110000.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Returns its own argument by reference, so the result lives only as long as the string passed in.
const std::string& widen(const std::string& text)
{
    if (!isUtf8(text))
        throw Failure("a path is not UTF-8");
    return text;
}

JobSpec parseJob(std::string_view text)
{
    JobSpec spec;
    bool header = false;
    int number = 0;
    std::size_t at = 0;
    // The comparison includes the size itself, so text ending in a newline yields one last empty
    // line, which leaves the loop through the break below. Empty text does the same and then fails
    // the final check.
    while (at <= text.size()) {
        const std::size_t feed = text.find('\n', at);
        const std::size_t lineEnd = feed == std::string_view::npos ? text.size() : feed;
        const std::string_view lineText = text.substr(at, lineEnd - at);
        ++number;
        at = lineEnd + 1;

        // Only a space ends the word; a tab stays part of it and makes the instruction unknown.
        const std::size_t space = lineText.find(' ');
        std::string_view word = lineText.substr(0, space);
        while (!word.empty() && word.back() == '\r')
            word.remove_suffix(1);
        // Skipped lines have already been counted, so the numbers in error messages match the
        // file.
        if (word.empty()) {
            if (feed == std::string_view::npos)
                break;
            continue;
        }
        JobLine line(space == std::string_view::npos ? std::string_view() : lineText.substr(space), number);
        if (!header) {
            if (word != "zorva-video")
                throw Failure("not a job file");
            line.integer(1, 1);
            line.end();
            header = true;
        } else {
            readJobInstruction(word, line, spec);
        }
        if (feed == std::string_view::npos)
            break;
    }
    // One field stands for each instruction: size sets height and fps along with width, and
    // bitrate sets both rates. Background, audio and layers may be absent.
    if (!header || spec.width == 0 || spec.videoBitrate == 0 || spec.durationMs == 0 || spec.output.empty())
        throw Failure("the job file is incomplete");
    return spec;
}

JobSpec readJob(const std::string& path)
{
    JobFd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat info {};
    // Opening a directory for reading succeeds on POSIX systems, so it has to be refused
    // explicitly.
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || S_ISDIR(info.st_mode))
        throw Failure("the job file could not be opened");
    std::string text;
    std::array<char, 65536> chunk{};
    for (;;) {
        const ssize_t got = ::read(file.fd, chunk.data(), chunk.size());
        if (got < 0)
            throw Failure("the job file could not be opened");
        if (got == 0)
            break;
        text.append(chunk.data(), static_cast<std::size_t>(got));
        // Checked after each chunk instead of trusting a size reported beforehand, so the text
        // never grows past the limit by more than one chunk.
        if (text.size() > kMaxJobFileBytes)
            throw Failure("the job file is too large");
    }
    return parseJob(text);
}

} // namespace zorva::video
