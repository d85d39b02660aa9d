// Stand-ins for the three outside customer-service chat services. Each page makes
// the page-side calls the application relies on and tells what it received by
// posting it to /_chat/record (read back from the request log): the site-id chat's
// command list and its session kept in storage, the inbox chat's "loaded" event,
// conversation token and posted events, and the address-named chat's visitor kept
// in storage. Each page also asks for the camera and follows a custom-scheme link,
// so tests see both refused.

#include "test_panel.h"

namespace qor::testpanel {

namespace {
constexpr char kRecord[] = R"JS(
function qorRecord(what) {
  try { fetch('/_chat/record', {method: 'POST', headers: {'Content-Type': 'application/json'}, body: JSON.stringify(what)}); } catch (e) {}
}
function qorProbe(chat) {
  var asked = navigator.mediaDevices && navigator.mediaDevices.getUserMedia
    ? navigator.mediaDevices.getUserMedia({video: true}) : Promise.reject(new Error('no media'));
  asked.then(function () { qorRecord({chat: chat, camera: 'granted'}); },
             function (e) { qorRecord({chat: chat, camera: 'refused', reason: String(e && e.name)}); });
  var a = document.createElement('a');
  a.href = 'chatapp://open/thread';
  a.id = 'customScheme';
  a.textContent = 'open in app';
  document.body.appendChild(a);
  // The chat's upload field: what reaches it is reported.
  var upload = document.createElement('input');
  upload.type = 'file';
  upload.id = 'upload';
  upload.addEventListener('change', function () {
    var f = upload.files && upload.files[0];
    if (f) qorRecord({chat: chat, upload: {name: f.name, size: f.size, type: f.type}});
  });
  document.body.appendChild(upload);
}
)JS";

QByteArray page(const char* title, const QByteArray& script) {
  return QByteArray("<!doctype html><html><head><meta charset=\"utf-8\"><title>") + title +
         "</title></head><body style=\"font:14px sans-serif\"><h3>" + title + "</h3><div id=\"chat\"></div><script>" +
         kRecord + script + "</script></body></html>";
}

// The site-id chat's loader: runs the commands queued in window.$crisp, keeps a
// session in local storage and reports what it was told.
constexpr char kCrispLoader[] = R"JS((function () {
  var site = window.CRISP_WEBSITE_ID || '';
  var key = 'crisp-client/session/' + site;
  var session = localStorage.getItem(key);
  var restored = !!session;
  if (!session) { session = 'session_' + Math.random().toString(36).slice(2, 12); localStorage.setItem(key, session); }
  window.CRISP_TOKEN_ID = window.CRISP_TOKEN_ID || ('token_' + session);
  var listeners = {};
  function run(cmd) {
    if (!cmd || !cmd.length) return;
    if (cmd[0] === 'on') { listeners[cmd[1]] = cmd[2]; return; }
    qorRecord({chat: 'crisp', command: cmd});
  }
  var queued = window.$crisp || [];
  window.$crisp = {push: run, is: function () { return true; }};
  for (var i = 0; i < queued.length; i++) run(queued[i]);
  qorRecord({chat: 'crisp', site: site, session: session, restored: restored, token: window.CRISP_TOKEN_ID});
  setTimeout(function () {
    if (listeners['message:received']) listeners['message:received']({content: 'Hello from support'});
  }, 300);
})();
)JS";

constexpr char kCrispEmbed[] = R"JS(
qorProbe('crisp');
)JS";

// The inbox chat: announces "loaded" with its conversation token (the one in its
// address, else a new one) and reports every event the application posts to it. An
// inbox whose token begins with "forge" also holds a frame of another origin that
// keeps posting a "loaded" event of its own; its own announcement then comes a second
// late, so that the frame's would be first.
constexpr char kChatwootWidget[] = R"JS(
var params = new URLSearchParams(location.search);
var token = params.get('cw_conversation') || ('conv-' + Math.random().toString(36).slice(2, 14));
qorRecord({chat: 'chatwoot', websiteToken: params.get('website_token'), locale: params.get('locale'),
           conversation: params.get('cw_conversation') || '', token: token});
window.addEventListener('message', function (e) {
  if (typeof e.data === 'string' && e.data.indexOf('chatwoot-widget:') === 0)
    qorRecord({chat: 'chatwoot', event: JSON.parse(e.data.substring(16))});
});
qorProbe('chatwoot');
var forging = (params.get('website_token') || '').indexOf('forge') === 0;
if (forging) {
  var frame = document.createElement('iframe');
  frame.src = location.protocol + '//localhost:' + location.port + '/_chat/forger';
  document.body.appendChild(frame);
}
// Like the real widget, "loaded" goes out once its own scripts have started, which
// here is when the embedding application's bridge is in place (or after 5 s).
var waited = 0;
var announce = setInterval(function () {
  waited += 50;
  if (!window.__qorChatwootBridge && waited < 5000) return;
  clearInterval(announce);
  var loaded = JSON.stringify({event: 'loaded', config: {authToken: token}});
  setTimeout(function () {
    if (window.ReactNativeWebView) window.ReactNativeWebView.postMessage(loaded);
  }, forging ? 1000 : 0);
}, 50);
)JS";

// A page of another origin inside the inbox chat: it posts a "loaded" event with a
// conversation of its choosing to the chat's window, again and again.
constexpr char kForger[] = R"JS(
qorRecord({chat: 'chatwoot', forger: 'posting'});
var forged = JSON.stringify({event: 'loaded', config: {authToken: 'forged-conversation-0001'}});
var posts = 0;
var again = setInterval(function () {
  parent.postMessage(forged, '*');
  parent.postMessage('chatwoot-widget:' + forged, '*');
  if (++posts >= 80) clearInterval(again);
}, 100);
)JS";

// The address-named chat: a visitor kept in local storage. Like the real widget, it
// starts a moment after the page has loaded, once its own script has arrived.
constexpr char kSalesmartlyPage[] = R"JS(
window.addEventListener('load', function () { setTimeout(startWidget, 500); });
function startWidget() {
var visitor = localStorage.getItem('salesmartly_visitor');
var restored = !!visitor;
if (!visitor) { visitor = 'visitor_' + Math.random().toString(36).slice(2, 12); localStorage.setItem('salesmartly_visitor', visitor); }
localStorage.setItem('other_site_data', 'not kept');
qorRecord({chat: 'salesmartly', visitor: visitor, restored: restored});
qorProbe('salesmartly');
}
)JS";
}  // namespace

RouteTable chatRoutes() {
  RouteTable t;
  const QByteArray html = "text/html; charset=utf-8";
  t["GET /_chat/crisp/chat/embed/"] = [html](TestPanel&, const Incoming&) {
    return Reply::text(page("Chat", kCrispEmbed), html);
  };
  t["GET /_chat/crisp/l.js"] = [](TestPanel&, const Incoming&) {
    return Reply::text(QByteArray(kCrispLoader), "application/javascript; charset=utf-8");
  };
  t["GET /widget"] = [html](TestPanel&, const Incoming&) { return Reply::text(page("Chat", kChatwootWidget), html); };
  t["GET /_chat/forger"] = [html](TestPanel&, const Incoming&) { return Reply::text(page("Frame", kForger), html); };
  t["GET /_chat/salesmartly/chat"] = [html](TestPanel&, const Incoming&) {
    return Reply::text(page("Chat", kSalesmartlyPage), html);
  };
  t["POST /_chat/record"] = [](TestPanel&, const Incoming&) { return Reply::json(Json{{"ok", true}}); };
  return t;
}

}  // namespace qor::testpanel
