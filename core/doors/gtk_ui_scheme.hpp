#pragma once
// The page's own origin in the window: the embedded files served under a scheme of the application's, so the
// page never loads from disk or network.

typedef struct _WebKitWebContext WebKitWebContext;

namespace vorlane::doors {

inline constexpr const char* kUiScheme = "vorlane";
inline constexpr const char* kUiOrigin = "vorlane://app";
inline constexpr const char* kUiPage = "vorlane://app/index.html";

// Registers the scheme on `context`: secure and CORS-enabled, so the page's module script and style sheet (which
// Vite marks crossorigin) load.
void register_ui_scheme(WebKitWebContext* context);

// Whether the window may show `uri`: the app's own pages only.
bool is_ui_uri(const char* uri);

}  // namespace vorlane::doors
