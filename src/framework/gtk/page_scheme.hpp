#pragma once
// The application's own pages, served from the embedded asset table under
// belvaren://localhost/.
#include <webkit2/webkit2.h>

namespace belvaren::gtk {

void serve_page_scheme(WebKitURISchemeRequest* request, gpointer);

}  // namespace belvaren::gtk
