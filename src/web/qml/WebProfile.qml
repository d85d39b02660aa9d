import QtWebEngine
import Qor.Web

// The engine profile of the views of outside content. WebProfiles makes it with its
// folders (or off the record) and hands every download to `store`, which refuses it.
WebEngineProfile {
    required property WebProfiles store
    onDownloadRequested: function(download) { store.refuseDownload(download) }
}
