// What the code under test writes on stdout while a capture runs, line by
// line (the twin of log_capture.h for stderr). One capture at a time.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/log_capture.h"

class StdoutCapture {
public:
    StdoutCapture() { testing::internal::CaptureStdout(); }
    ~StdoutCapture()
    {
        if (running_)
            testing::internal::GetCapturedStdout();
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Ends the capture: everything written since it began, as it was written.
    std::string text()
    {
        running_ = false;
        return testing::internal::GetCapturedStdout();
    }
    // Ends the capture: the lines written since it began.
    std::vector<std::string> lines() { return text_lines(text()); }

private:
    bool running_ = true;
};
