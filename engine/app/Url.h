#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Starts a program by name (argv[0], looked up on PATH) with those arguments, without a shell and
/// without waiting for it. True when it started; otherwise false with `error` set.
using UrlLauncher = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;

/// Opens a web page with the system's handler (`xdg-open <url>`), as the link buttons do. Only
/// http:// and https:// addresses (the scheme in any case) with a host, and nothing in them below
/// U+0021 (spaces, newlines, other control characters) or U+007F: anything else is refused with an
/// "[Application] ..." error line and never reaches a program. The URL is passed as one argument. Returns
/// whether the handler was started (not whether a page opened). Main thread.
bool OpenURL(std::string_view url);

/// Whether OpenURL accepts `url`; when not, `reason` says why.
bool IsOpenableUrl(std::string_view url, std::string& reason);

/// Replaces how OpenURL starts the handler (tests record the argument vector instead of starting a
/// browser); an empty function puts back the default, SpawnDetached.
void SetUrlLauncher(UrlLauncher launcher);

/// The default launcher: posix_spawnp with an argument vector, signals unblocked in the child. The child
/// is reaped by a small waiting thread when it exits, so no zombie is left behind.
bool SpawnDetached(const std::vector<std::string>& argv, std::string& error);

}  // namespace engine
