/*
 * Answers the web view's requests for the application's own scheme from the files compiled into
 * the program. register_ui_scheme installs serve as the handler; serve cuts the path out of the
 * URI, looks it up and answers through finish, with a 404 when there is no such file. is_ui_uri
 * draws the border of the origin, both for this handler and for the window's navigation policy.
 */
#include "core/doors/gtk_ui_scheme.hpp"

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "core/doors/embedded_ui.hpp"

namespace vorlane::doors {

namespace {

void finish(WebKitURISchemeRequest* request, std::span<const std::uint8_t> bytes, int status, const char* reason,
            std::string_view mime_type) {
  // The files are compiled in and live as long as the program: the stream reads them in place.
  GInputStream* stream = g_memory_input_stream_new_from_data(bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(bytes.size()));
  webkit_uri_scheme_response_set_status(response, status, reason);
  // WebKit takes the bare type; the charset comes from the page's own meta tag and UTF-8 for scripts.
  const std::string type(mime_type.substr(0, mime_type.find(';')));
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  // The response and the request hold references of their own, so the local ones can go.
  g_object_unref(response);
  g_object_unref(stream);
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  std::optional<EmbeddedAsset> file;
  if (is_ui_uri(uri)) {
    std::string_view path(uri + std::string_view(kUiOrigin).size());
    file = find_embedded_file(path.substr(0, path.find_first_of("?#")));
  }
  if (!file) return finish(request, {}, 404, "Not Found", "text/plain");
  finish(request, file->bytes, 200, "OK", file->mime_type);
}

}  // namespace

bool is_ui_uri(const char* uri) {
  const std::string_view text = uri ? uri : "";
  const std::string_view origin = kUiOrigin;
  return text.starts_with(origin) && text.size() > origin.size() && text[origin.size()] == '/';
}

void register_ui_scheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kUiScheme, serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kUiScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kUiScheme);
}

}  // namespace vorlane::doors
