// Error collection for the tool: every problem is recorded with where it was found, and the run fails at the end.
#pragma once

#include <string>
#include <vector>

namespace metagen
{
class Diagnostics
{
public:
    void Error(const std::string& where, const std::string& what) { m_Errors.push_back(where + ": " + what); }
    bool HasErrors() const { return !m_Errors.empty(); }
    const std::vector<std::string>& Errors() const { return m_Errors; }
    std::string Joined() const
    {
        std::string text;
        for (const std::string& error : m_Errors)
            text.append(error).append("\n");
        return text;
    }

private:
    std::vector<std::string> m_Errors;
};
} // namespace metagen
