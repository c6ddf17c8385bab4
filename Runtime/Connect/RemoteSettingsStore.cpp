#include "Runtime/Connect/RemoteSettingsStore.h"

namespace VelmoEngine::Connect
{
bool RemoteSettingsStore::OnConfig(const rapidjson::Value& root)
{
    if (!root.IsObject())
        return false;
    const auto prefs = root.FindMember("prefs");
    if (prefs == root.MemberEnd() || !prefs->value.IsObject())
        return false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_Lock);
        m_Settings.clear();
        for (const auto& member : prefs->value.GetObject())
        {
            const core::string key(member.name.GetString(), static_cast<size_t>(member.name.GetStringLength()));
            if (m_Settings.count(key) != 0)
                continue;  // the first of duplicate keys wins
            RemoteSettingValue value;
            const rapidjson::Value& json = member.value;
            if (json.IsInt())
            {
                value.type = 0;
                value.integer = json.GetInt();
            }
            else if (json.IsDouble())
            {
                value.type = 1;
                value.number = json.GetDouble();
            }
            else if (json.IsBool())
            {
                value.type = 2;
                value.flag = json.GetBool();
            }
            else if (json.IsString())
                value.text.assign(json.GetString(), static_cast<size_t>(json.GetStringLength()));
            // Any other kind: a string setting with an empty text.
            m_Settings.emplace(key, value);
        }
    }
    if (m_Updated != nullptr)
        m_Updated(m_UpdatedData);
    return true;
}

bool RemoteSettingsStore::Find(const char* key, RemoteSettingValue& out) const
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    const auto found = m_Settings.find(core::string(key));
    if (found == m_Settings.end())
        return false;
    out = found->second;
    return true;
}

size_t RemoteSettingsStore::Count() const
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    return m_Settings.size();
}
} // namespace VelmoEngine::Connect
