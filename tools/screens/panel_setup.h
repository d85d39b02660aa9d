#pragma once
// Points the panel client at the test panels the script started, so that pages
// show what the local panel serves: the deployment's local service addresses are
// moved to the given ports, and a page may ask for the panel in either dialect.

#include <vector>

#include <QString>

namespace qor::screens {

// Ports of the running test panels, in the order of the deployment's local services.
void useLocalPanels(const std::vector<quint16>& ports);
// Fresh panel services on the remote document of the given dialect ("v2board" or
// "ppanel"); the ppanel site asks for the image captcha at registration.
void usePanelDialect(const QString& dialect);

}  // namespace qor::screens
