#include "platform/backend/backend_config.h"

#include <QFile>

namespace grv {

namespace {
std::string trimEnvText(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return std::string(s.substr(a, b - a));
}
}  // namespace

std::map<std::string, std::string> parseDotEnv(std::string_view text) {
  std::map<std::string, std::string> out;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const auto end = text.find('\n', pos);
    std::string line = trimEnvText(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (line.starts_with("export ")) line = trimEnvText(line.substr(7));
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = trimEnvText(line.substr(0, eq));
    std::string value = trimEnvText(line.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    else if (const auto hash = value.find(" #"); hash != std::string::npos)
      value = trimEnvText(value.substr(0, hash));
    if (!key.empty()) out[key] = value;
  }
  return out;
}

BackendConfig loadBackendConfig(const std::optional<std::string>& envFile) {
  std::map<std::string, std::string> values;
  if (envFile) {
    QFile f(QString::fromStdString(*envFile));
    if (f.open(QIODevice::ReadOnly)) values = parseDotEnv(f.readAll().toStdString());
  }
  for (const char* key : {"SUPABASE_URL", "SUPABASE_ANON_KEY"})
    if (qEnvironmentVariableIsSet(key)) values[key] = qEnvironmentVariable(key).toStdString();
  BackendConfig c;
  c.url = values["SUPABASE_URL"];
  while (!c.url.empty() && c.url.back() == '/') c.url.pop_back();
  c.anonKey = values["SUPABASE_ANON_KEY"];
  return c;
}

}  // namespace grv
