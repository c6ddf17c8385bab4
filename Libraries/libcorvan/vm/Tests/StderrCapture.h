// What code writes to the standard error stream (its descriptor, so direct writes are caught too), held in memory:
// the test framework's capture makes and removes a temporary file each time, which a loop over thousands of runs
// spends most of its time on. Where no memory file can be made it falls back to the framework's capture.
#pragma once

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace corvan::vm::testing
{
class StderrCapture
{
public:
    StderrCapture()
    {
        fflush(stderr);
        m_Memory = memfd_create("stderr-capture", MFD_CLOEXEC);
        m_Saved = m_Memory >= 0 ? dup(STDERR_FILENO) : -1;
        if (m_Saved < 0 || dup2(m_Memory, STDERR_FILENO) < 0)
        {
            Close();
            ::testing::internal::CaptureStderr();
        }
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    ~StderrCapture()
    {
        if (!m_Finished)
            Finish();
    }

    // The text written since the capture began; the stream writes where it did before.
    std::string Finish()
    {
        m_Finished = true;
        fflush(stderr);
        if (m_Memory < 0)
            return ::testing::internal::GetCapturedStderr();
        dup2(m_Saved, STDERR_FILENO);
        std::string text;
        char buffer[4096];
        for (off_t at = 0;;)
        {
            const ssize_t read = pread(m_Memory, buffer, sizeof(buffer), at);
            if (read <= 0)
                break;
            text.append(buffer, static_cast<size_t>(read));
            at += read;
        }
        Close();
        return text;
    }

private:
    void Close()
    {
        if (m_Saved >= 0)
            close(m_Saved);
        if (m_Memory >= 0)
            close(m_Memory);
        m_Saved = m_Memory = -1;
    }

    int m_Memory = -1;
    int m_Saved = -1;
    bool m_Finished = false;
};
} // namespace corvan::vm::testing
