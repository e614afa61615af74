// What the log writes on stderr while a capture runs, line by line, so tests
// check messages by their text. One capture at a time.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

// The lines of a captured text.
inline std::vector<std::string> text_lines(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class LogCapture {
public:
    LogCapture() { testing::internal::CaptureStderr(); }
    // Begins again after lines().
    void start()
    {
        if (!running_)
            testing::internal::CaptureStderr();
        running_ = true;
    }
    ~LogCapture()
    {
        if (running_)
            testing::internal::GetCapturedStderr();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Ends the capture: the lines written since it began.
    std::vector<std::string> lines()
    {
        running_ = false;
        return text_lines(testing::internal::GetCapturedStderr());
    }

private:
    bool running_ = true;
};

// How many of the lines hold the text.
inline int lines_with(const std::vector<std::string>& lines, const std::string& text)
{
    return (int)std::count_if(lines.begin(), lines.end(),
                              [&](const std::string& l) { return l.find(text) != std::string::npos; });
}
