#pragma once
// What the web engine needs before the application object exists.

namespace qor::web {

// Chromium's switches for the embedded views and the shared OpenGL contexts they
// render with, set before the application object exists: its sandbox off only when
// running as root, no background traffic. The web engine is not loaded here: the
// first view loads it through its QML import. It writes the process environment,
// so it runs before any other thread starts.
void prepareWebViews();

}  // namespace qor::web
