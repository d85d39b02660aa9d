#include "support/chat_session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include "actions/customer_service.h"
#include "base/async.h"
#include "base/record.h"
#include "base/deployment.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "panel/currency_symbol.h"
#include "panel/panel_cells.h"
#include "storage/preferences.h"
#include "storage/secure_preferences.h"
#include "support/chat_rules.h"
#include "view/file_picker.h"
#include "view/view_context.h"

namespace qor::support {

namespace {
using namespace Qt::Literals::StringLiterals;

// A JavaScript literal of any JSON value (strings escaped as JSON escapes them).
QString jsLiteral(const QJsonValue& v) {
  QJsonArray wrap{v};
  const QString text = QString::fromUtf8(QJsonDocument(wrap).toJson(QJsonDocument::Compact));
  return text.mid(1, text.size() - 2);
}
QString jsString(const QString& s) { return jsLiteral(QJsonValue(s)); }
// The text of an ordered document, which is a JavaScript literal as well.
QString jsonText(const Json& j) { return QString::fromStdString(j.dump()); }

// The facts as one object with their keys in the order given: the chats show them so.
Json factsJson(const ChatFacts& facts) {
  Json o = Json::object();
  for (const auto& [k, v] : facts) o[k.toStdString()] = v.toStdString();
  return o;
}
// The storage entries worth keeping: keys containing `part` in any case, text values.
QJsonObject entriesWith(const QJsonObject& storage, const QString& part) {
  QJsonObject out;
  for (auto it = storage.begin(); it != storage.end(); ++it)
    if (it.key().contains(part, Qt::CaseInsensitive) && it.value().isString()) out.insert(it.key(), it.value());
  return out;
}

// The call helper every page script starts with: window.__qorChat(handler, args)
// posts through the bridge and resolves with the application's answer.
constexpr auto kCallHelper = R"JS(
if (!window.__qorChat) {
  const pending = new Map();
  let next = 1;
  window.addEventListener('message', (e) => {
    const d = e.data;
    if (!d || d.channel !== 'qor-app' || !d.message || typeof d.message.qorChat !== 'number') return;
    const done = pending.get(d.message.qorChat);
    if (done) { pending.delete(d.message.qorChat); done(d.message.reply); }
  });
  window.__qorChat = (handler, args) => new Promise((resolve) => {
    const id = next++;
    pending.set(id, resolve);
    window.postMessage({channel: 'qor', message: {qorChat: id, handler: handler, args: args || []}}, location.origin);
    setTimeout(() => { if (pending.delete(id)) resolve(null); }, 60000);
  });
}
)JS";

// Collects the storage entries whose key contains `part` (any case), with the time.
QString collectFunction(const QString& part, bool withToken) {
  return uR"JS(
const __qorCollect = () => {
  const pick = (store) => {
    const out = {};
    for (let i = 0; i < store.length; i++) {
      const k = store.key(i);
      if (k && k.toLowerCase().includes(%1)) out[k] = store.getItem(k) || '';
    }
    return out;
  };
  const state = {localStorage: pick(window.localStorage), sessionStorage: pick(window.sessionStorage), updatedAt: Date.now()};
  %2
  return state;
};
const __qorSave = () => { try { window.__qorChat('persistChatState', [__qorCollect()]); } catch (e) {} };
// A page can be closed at any moment: a write of a kept entry is saved as soon as the
// script that wrote it is done (writes of one turn go together), and once more when
// the page is hidden or goes.
if (!window.__qorWatchingStorage) {
  window.__qorWatchingStorage = true;
  let queued = false;
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function (k, v) {
    setItem.call(this, k, v);
    if (String(k).toLowerCase().includes(%1) && !queued) {
      queued = true;
      Promise.resolve().then(() => { queued = false; __qorSave(); });
    }
  };
  window.addEventListener('pagehide', __qorSave);
}
)JS"_s.arg(jsString(part.toLower()), withToken ? u"state.crispTokenId = window.CRISP_TOKEN_ID || null;"_s : QString());
}

// Restores kept storage entries into the page.
QString restoreBlock(const QJsonObject& kept, const QString& part) {
  const QJsonObject local = entriesWith(kept.value("localStorage"_L1).toObject(), part);
  const QJsonObject session = entriesWith(kept.value("sessionStorage"_L1).toObject(), part);
  return uR"JS(
try {
  const local = %1, session = %2;
  for (const k of Object.keys(local)) window.localStorage.setItem(k, local[k]);
  for (const k of Object.keys(session)) window.sessionStorage.setItem(k, session[k]);
} catch (e) { console.log('restore failed:', e); }
)JS"_s.arg(jsLiteral(local), jsLiteral(session));
}

// Form uploads carry the header their servers expect and send their cookies.
constexpr auto kUploadPatch = R"JS(
(() => {
  if (window.__qorUploadPatched) return;
  window.__qorUploadPatched = true;
  const send = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.send = function (body) {
    if (body instanceof FormData) { try { this.setRequestHeader('X-Requested-With', 'XMLHttpRequest'); } catch (e) {} }
    return send.call(this, body);
  };
  const fetch0 = window.fetch;
  window.fetch = function (input, options) {
    if (options && options.body instanceof FormData && options.credentials === undefined)
      options = Object.assign({}, options, {credentials: 'include'});
    return fetch0.call(this, input, options);
  };
})();
)JS";

// File inputs go through the application's picker; the chosen file is put into the input.
constexpr auto kFileTakeover = R"JS(
(() => {
  if (window.__qorFilesTaken) return;
  window.__qorFilesTaken = true;
  let busy = false;
  const choose = async (input) => {
    if (busy) return;
    busy = true;
    try {
      const r = await window.__qorChat('selectFile', []);
      if (r && r.success && r.fileData) {
        const bytes = Uint8Array.from(atob(r.fileData), (c) => c.charCodeAt(0));
        const file = new File([bytes], r.fileName, {type: r.mimeType, lastModified: Date.now()});
        const list = new DataTransfer();
        list.items.add(file);
        try { input.files = list.files; } catch (e) { Object.defineProperty(input, 'files', {value: list.files, writable: false, configurable: true}); }
        input.dispatchEvent(new Event('change', {bubbles: true}));
        input.dispatchEvent(new Event('input', {bubbles: true}));
      }
    } catch (e) { console.log('file selection error:', e); }
    finally { setTimeout(() => { busy = false; }, 500); }
  };
  const isFile = (el) => el instanceof HTMLInputElement && el.type === 'file';
  const click = HTMLInputElement.prototype.click;
  HTMLInputElement.prototype.click = function () { if (isFile(this)) { choose(this); return; } return click.call(this); };
  const stop = (e) => { e.preventDefault(); e.stopPropagation(); e.stopImmediatePropagation(); };
  document.addEventListener('click', (e) => {
    for (let el = e.target; el && el !== document; el = el.parentNode) {
      if (isFile(el)) { stop(e); choose(el); return; }
      if (el instanceof HTMLLabelElement && el.htmlFor) {
        const target = document.getElementById(el.htmlFor);
        if (isFile(target)) { stop(e); choose(target); return; }
      }
    }
  }, true);
  const style = document.createElement('style');
  style.textContent = 'input[type="file"] { pointer-events: none !important; }';
  document.head.appendChild(style);
})();
)JS";

constexpr auto kChatwootStart = R"JS(
if (!window.ReactNativeWebView) window.ReactNativeWebView = {postMessage: function () {}};
)JS";

// The mobile layout: the chat pages' scripts read the browser's name from here.
QString userAgentPatch() {
  return uR"JS(
try { Object.defineProperty(Navigator.prototype, 'userAgent', {get: () => %1, configurable: true}); } catch (e) {}
)JS"_s.arg(jsString(chatUserAgent()));
}

// What the set-up script's run evaluates to when it was handed over whole.
constexpr auto kSetUpStarted = "qor-chat-set-up";

QString readableDescription(const QString& d) { return d.isEmpty() ? l10n().loadingFailed() : d; }

QVariantMap uploadFailure(const QString& error) { return QVariantMap{{u"success"_s, false}, {u"error"_s, error}}; }

// What the page gets for a picked file: the whole file as Base64, or success false.
QVariantMap uploadAnswer(const std::optional<view::PickedFile>& file) {
  if (!file) return QVariantMap{{u"success"_s, false}};
  if (file->tooLarge) return uploadFailure(l10n().uploadTooLarge(int(kMaxUploadBytes / (1024 * 1024))));
  return QVariantMap{{u"success"_s, true},
                     {u"fileName"_s, file->name},
                     {u"fileData"_s, QString::fromLatin1(file->bytes.toBase64())},
                     {u"mimeType"_s, uploadMimeType(file->name)},
                     {u"fileSize"_s, qint64(file->bytes.size())}};
}

QVariantMap answerOf(const QVariant& id, const QVariant& reply) {
  return QVariantMap{{u"qorChat"_s, id}, {u"reply"_s, reply}};
}
}  // namespace

ChatSession::ChatSession(QObject* parent) : QObject(parent) {}

ChatSession::~ChatSession() {
  closed_ = true;
  *alive_ = false;
  if (retryTimer_) clock().cancel(retryTimer_);
}

void ChatSession::setService(const QString& s) {
  if (s == service_) return;
  service_ = s;
  kind_ = s == u"chatwoot"_s ? Kind::chatwoot : s == u"salesmartly"_s ? Kind::salesmartly : Kind::crisp;
  emit setupChanged();
}

void ChatSession::setRecords(std::optional<UserInfo> user, std::optional<SubscribeInfo> subscription) {
  user_ = std::move(user);
  subscription_ = std::move(subscription);
  recordsGiven_ = true;
}

QString ChatSession::userEmail() const { return user_ ? user_->email : QString(); }

const QStringList& ChatSession::stateKeyPrefixes() {
  static const QStringList prefixes{u"crisp_chat_state_"_s, u"chatwoot_conversation_"_s, u"customer_service_cache_"_s};
  return prefixes;
}

QCoro::Task<> ChatSession::clearKeptState() {
  auto& secure = SecurePreferences::instance();
  const QStringList keys = co_await Preferences::instance().getKeys();
  for (const QString& key : keys)
    for (const QString& prefix : stateKeyPrefixes())
      if (key.startsWith(prefix)) {
        co_await secure.remove(key);
        break;
      }
}

QString ChatSession::stateKey() const {
  switch (kind_) {
    case Kind::crisp:
      return crispStateKey(websiteId_, userEmail());
    case Kind::chatwoot:
      return chatwootTokenKey(baseUrl_, websiteToken_, userEmail());
    case Kind::salesmartly:
      return salesmartlyStateKey(chatUrl_, user_ ? std::optional<QString>(user_->email) : std::nullopt);
  }
  return {};
}

QUrl ChatSession::address() const { return address_; }

QUrl ChatSession::addressNow() const {
  switch (kind_) {
    case Kind::crisp:
      return QUrl(deploymentText("chat.crispEmbedPage"));
    case Kind::chatwoot: {
      QUrl url(baseUrl_ + u"/widget"_s);
      QUrlQuery q;
      q.addQueryItem(u"website_token"_s, QString::fromLatin1(QUrl::toPercentEncoding(websiteToken_)));
      q.addQueryItem(u"locale"_s, chatLocale(lang::currentLocaleName()));
      if (!conversationToken_.isEmpty())
        q.addQueryItem(u"cw_conversation"_s, QString::fromLatin1(QUrl::toPercentEncoding(conversationToken_)));
      url.setQuery(q);
      return url;
    }
    case Kind::salesmartly:
      return QUrl(chatUrl_);
  }
  return {};
}

QString ChatSession::documentStartScript() const {
  switch (kind_) {
    case Kind::crisp:
      return QString::fromUtf8(kUploadPatch);
    case Kind::salesmartly:
      return userAgentPatch() + QString::fromUtf8(kUploadPatch);
    case Kind::chatwoot:
      return userAgentPatch() + QString::fromUtf8(kChatwootStart);
  }
  return {};
}

void ChatSession::setState(LoadingState s, QString error) {
  if (state_ == s && error_ == error) return;
  state_ = s;
  error_ = std::move(error);
  emit stateChanged();
}

void ChatSession::start() {
  if (ready_) return;
  readRecords();
  async::spawn([this, alive = alive_]() -> QCoro::Task<> {
    QString failure;
    try {
      co_await readKeptState();
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    }
    if (!*alive) co_return;
    // The address is fixed for this view: a token learnt while it shows is for the
    // next opening, not a reason to load the chat again.
    address_ = addressNow();
    ready_ = true;
    if (!failure.isEmpty()) {
      setState(Error, chatFailureText(ChatFailure::start, failure));
      if (retries_ < kMaxRetries) scheduleRetry();
      co_return;
    }
    setState(Loading);
  });
}

QCoro::Task<> ChatSession::readKeptState() {
  auto alive = alive_;
  auto& secure = SecurePreferences::instance();
  const QString key = stateKey();
  std::optional<QString> text;
  try {
    text = co_await secure.getString(key);
    // A conversation begun before signing in is carried over to the signed-in user.
    if (kind_ == Kind::chatwoot && (!text || text->isEmpty()) && !userEmail().isEmpty())
      text = co_await secure.getString(chatwootTokenKey(baseUrl_, websiteToken_, QString()));
  } catch (...) {
    text.reset();
  }
  if (!*alive || !text || text->isEmpty()) co_return;
  if (kind_ == Kind::chatwoot) {
    conversationToken_ = *text;
  } else {
    const auto doc = QJsonDocument::fromJson(text->toUtf8());
    if (doc.isObject()) keptState_ = doc.object();
  }
}

QCoro::Task<> ChatSession::keep(QString value) {
  try {
    co_await SecurePreferences::instance().setString(stateKey(), std::move(value));
  } catch (...) {
  }
}

void ChatSession::keepToken(const QString& token) {
  if (token.isEmpty()) return;
  conversationToken_ = token;
  async::spawn([this, token, alive = alive_]() -> QCoro::Task<> {
    if (*alive) co_await keep(token);
  });
}

void ChatSession::loadStarted() {
  if (closed_ || !ready_ || state_ == Error) return;
  // Every navigation of the salesmartly page brings the cover back.
  if (kind_ == Kind::salesmartly) setState(Loading);
}

void ChatSession::readRecords() {
  if (recordsGiven_ || !withUser_) return;
  if (auto* c = view::ViewContext::instance().container()) {
    user_ = c->read(panel::userInfoProvider);
    subscription_ = c->read(panel::subscribeInfoProvider);
  }
}

QString ChatSession::loadFinished() {
  if (closed_ || !ready_ || state_ == Error) return {};
  // The records as they are now: a refresh may have brought them since the page opened.
  readRecords();
  QString body;
  switch (kind_) {
    case Kind::crisp:
      body = crispScript();
      break;
    case Kind::chatwoot:
      body = chatwootScript();
      break;
    case Kind::salesmartly:
      body = salesmartlyScript();
      break;
  }
  // Each set-up runs as the body of an asynchronous function in the page's own world;
  // what fails inside stays in the page's console. The run itself evaluates to the
  // marker, which tells that the script was handed over whole.
  return QString::fromUtf8(kCallHelper) + u"(async () => { try {\n"_s + body +
         u"\n} catch (e) { console.log('chat set-up error:', e); } })();\n'"_s + QLatin1StringView(kSetUpStarted) +
         u"';"_s;
}

void ChatSession::setUpRun(const QVariant& result) {
  if (closed_ || !ready_ || state_ == Error || result.toString() == QLatin1StringView(kSetUpStarted)) return;
  // The site-id chat shows the failure and retries; the other two go on without it.
  if (kind_ != Kind::crisp) {
    setState(Loaded);
    return;
  }
  if (retryTimer_) {
    clock().cancel(retryTimer_);
    retryTimer_ = 0;
  }
  setState(Error, chatFailureText(ChatFailure::setUp, l10n().loadingFailedDesc()));
  if (retries_ < kMaxRetries) scheduleRetry();
}

void ChatSession::scriptResult(const QVariant& result) {
  if (closed_) return;
  // The chatwoot page answers the conversation token it found, if any.
  if (kind_ == Kind::chatwoot) {
    const QString token = result.toString();
    if (token != u"null"_s && isConversationToken(token)) keepToken(token.trimmed());
  }
}

void ChatSession::addressChanged(const QUrl& url) {
  if (kind_ != Kind::chatwoot || closed_) return;
  const QString token = QUrlQuery(url).queryItemValue(u"cw_conversation"_s, QUrl::FullyDecoded);
  if (!token.isEmpty()) keepToken(token);
}

void ChatSession::loadFailed(const QString& description, const QString& errorType, bool mainFrame) {
  if (closed_ || !ready_) return;
  if (retryTimer_) {
    clock().cancel(retryTimer_);
    retryTimer_ = 0;
  }
  if (kind_ == Kind::chatwoot) {
    // Sub-resources do not count; the cover stays through three reloads, then the
    // error view offers Retry with a fresh view.
    if (!mainFrame) return;
    if (retries_ < kMaxRetries) {
      scheduleRetry();
      return;
    }
    setState(Error, l10n().loadingFailedWithError(readableDescription(description)));
    return;
  }
  setState(Error, chatFailureText(ChatFailure::load, readableDescription(description), errorType));
  if (retries_ < kMaxRetries) scheduleRetry();
}

void ChatSession::scheduleRetry() {
  ++retries_;
  emit stateChanged();
  retryTimer_ = clock().schedule(std::int64_t(retries_) * 2000, [this, alive = alive_] {
    if (!*alive || closed_) return;
    retryTimer_ = 0;
    setState(Loading);
    emit reloadRequested();
  });
}

bool ChatSession::canRetry() const { return kind_ == Kind::chatwoot || retries_ < kMaxRetries; }

void ChatSession::retry() {
  if (closed_ || !canRetry()) return;
  retries_ = 0;
  // A fresh view: with the conversation learnt so far.
  address_ = addressNow();
  setState(Loading);
  emit restartRequested();
}

void ChatSession::handleMessage(const QVariant& message) {
  if (closed_) return;
  const QVariantMap m = message.toMap();
  const QVariant id = m.value(u"qorChat"_s);
  if (!id.isValid()) return;
  const QString handler = m.value(u"handler"_s).toString();
  const QVariantList args = m.value(u"args"_s).toList();
  auto reply = [this, id](const QVariant& value) { emit answer(answerOf(id, value)); };
  if (handler == u"onLoad"_s) {
    setState(Loaded);
    reply({});
  } else if (handler == u"persistChatState"_s && kind_ != Kind::chatwoot) {
    if (!args.isEmpty() && args.first().typeId() == QMetaType::QVariantMap) {
      const QJsonObject state = QJsonObject::fromVariantMap(args.first().toMap());
      const QString text = QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact));
      async::spawn([this, text, alive = alive_]() -> QCoro::Task<> {
        if (*alive) co_await keep(text);
      });
    }
    reply({});
  } else if (handler == u"persistConversationToken"_s && kind_ == Kind::chatwoot) {
    if (!args.isEmpty()) keepToken(args.first().toString());
    reply({});
  } else if (handler == u"UploadInfo"_s && kind_ == Kind::crisp) {
    reply(jsonText(crispData()));
  } else if (handler == u"selectFile"_s && kind_ != Kind::chatwoot) {
    async::spawn([this, id, alive = alive_]() -> QCoro::Task<> {
      if (*alive) co_await answerUpload(id);
    });
  } else {
    reply({});
  }
}

QCoro::Task<> ChatSession::answerUpload(QVariant id) {
  auto alive = alive_;
  std::optional<view::PickedFile> picked;
  QString failure;
  try {
    // The choice and the task are named: GCC 12 destroys temporaries of a co_await
    // expression twice.
    view::FileChoice choice{uploadExtensions(), kMaxUploadBytes};
    if (auto* picker = view::filePicker()) {
      auto asked = picker->pickFile(std::move(choice));
      picked = co_await std::move(asked);
    }
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!*alive) co_return;
  if (picked && picked->tooLarge) {
    const QString text = l10n().uploadTooLarge(int(kMaxUploadBytes / (1024 * 1024)));
    if (auto* presenter = view::ViewContext::instance().presenter()) presenter->notice(text);
  }
  emit answer(answerOf(id, failure.isEmpty() ? uploadAnswer(picked) : uploadFailure(failure)));
}

QString ChatSession::nickname() const { return user_ && !user_->email.isEmpty() ? user_->email : l10n().user(); }

Json ChatSession::crispData() const {
  const auto* window = view::ViewContext::instance().window();
  const QString version = window ? window->version() : QString();
  return Json{{"webid", websiteId_.toStdString()},
              {"name", nickname().toStdString()},
              {"email", userEmail().toStdString()},
              {"session_data", factsJson(crispSessionData(version, subscription_))}};
}

QString ChatSession::crispScript() const {
  const Json data = crispData();
  const QString loader = deploymentText("chat.crispLoaderScript");
  return collectFunction(u"crisp"_s, true) +
         uR"JS(
if (window.crispInitialized) { window.__qorChat('onLoad', []); return true; }
window.CRISP_RUNTIME_CONFIG = {lock_maximized: true, cross_origin_cookies: true};
const data = Object.assign(%1, {state_cache: %2});
try {
  const kept = data.state_cache || {};
  if (typeof kept.crispTokenId === 'string' && kept.crispTokenId) window.CRISP_TOKEN_ID = kept.crispTokenId;
} catch (e) {}
%3
window.$crisp = [];
window.CRISP_WEBSITE_ID = data.webid;
await new Promise((resolve, reject) => {
  const s = document.createElement('script');
  s.src = %4;
  s.async = true;
  s.onload = resolve;
  s.onerror = () => reject(new Error('loader failed'));
  document.head.appendChild(s);
});
if (data.email) window.$crisp.push(['set', 'user:email', [data.email]]);
if (data.name) window.$crisp.push(['set', 'user:nickname', [data.name]]);
window.$crisp.push(['set', 'session:data', [Object.entries(data.session_data)]]);
window.$crisp.push(['on', 'message:received', (m) => {
  if (m && m.content) window.__qorChat('onAgentMessage', [m.content]);
  __qorSave();
}]);
setInterval(__qorSave, 10000);
document.addEventListener('visibilitychange', () => { if (document.hidden) __qorSave(); });
window.addEventListener('beforeunload', __qorSave);
window.crispInitialized = true;
window.__qorChat('onLoad', []);
__qorSave();
setTimeout(() => { %5 }, 1000);
return true;
)JS"_s.arg(jsonText(data), jsLiteral(keptState_), restoreBlock(keptState_, u"crisp"_s), jsString(loader),
           QString::fromUtf8(kFileTakeover));
}

QString ChatSession::chatwootUserScript() const {
  QStringList lines;
  auto post = [&lines](const Json& event) {
    const QString text = u"chatwoot-widget:"_s + jsonText(event);
    lines << u"window.postMessage(%1, '*');"_s.arg(jsString(text));
  };
  const QString email = userEmail();
  if (!email.isEmpty()) {
    const QString name = email.contains(u'@') ? email.section(u'@', 0, 0) : email;
    post({{"event", "set-user"},
          {"identifier", email.toStdString()},
          {"user", {{"name", name.toStdString()}, {"email", email.toStdString()}}}});
  }
  post({{"event", "set-locale"}, {"locale", chatLocale(lang::currentLocaleName()).toStdString()}});
  QString symbol = u"¥"_s;
  if (auto* c = view::ViewContext::instance().container()) symbol = c->read(panel::currencySymbolProvider);
  const auto attributes = chatwootAttributes(withUser_ || user_ ? user_ : std::nullopt, subscription_, symbol,
                                             QDateTime::fromMSecsSinceEpoch(clock().nowMillis()));
  if (!attributes.empty()) post({{"event", "set-custom-attributes"}, {"customAttributes", factsJson(attributes)}});
  return lines.join(u'\n');
}

QString ChatSession::chatwootScript() const {
  return uR"JS(
if (!window.__qorChatwootBridge) {
  window.__qorChatwootBridge = true;
  let handled = false;
  const userScript = %1;
  const onPayload = (payload) => {
    try {
      if (typeof payload === 'string') {
        if (payload.startsWith('chatwoot-widget:')) payload = payload.substring(16);
        payload = JSON.parse(payload);
      }
      if (!payload || payload.event !== 'loaded' || handled) return;
      handled = true;
      const token = payload.config && payload.config.authToken;
      if (token) window.__qorChat('persistConversationToken', [String(token)]);
      setTimeout(() => { try { (0, eval)(userScript); } catch (e) { console.log('[Chatwoot] user script error:', e); } }, 200);
    } catch (e) {}
  };
  window.ReactNativeWebView = {postMessage: (data) => onPayload(typeof data === 'string' ? data : JSON.stringify(data))};
  window.addEventListener('message', (e) => {
    // Only this document's own messages: another frame cannot plant a conversation.
    if (e.source !== window || e.origin !== location.origin) return;
    if (e.data === undefined || e.data === null || e.data === '') return;
    const text = typeof e.data === 'string' ? e.data : JSON.stringify(e.data);
    if (text.includes('"event"')) onPayload(text);
  });
}
const ok = (t) => typeof t === 'string' && t.trim().length >= 8 && t.trim().length <= 512;
const search = () => {
let found = null;
try { const q = new URLSearchParams(location.search).get('cw_conversation'); if (ok(q)) found = q.trim(); } catch (e) {}
if (!found) try {
  for (const part of document.cookie.split(';')) {
    const c = part.trim();
    if (c.startsWith('cw_conversation=')) { const v = decodeURIComponent(c.substring(16)); if (ok(v)) { found = v.trim(); break; } }
  }
} catch (e) {}
if (!found) try {
  for (const k of ['cw_conversation', 'chatwoot_conversation']) { const v = localStorage.getItem(k); if (ok(v)) { found = v.trim(); break; } }
} catch (e) {}
if (!found) try {
  for (let i = 0; i < localStorage.length && !found; i++) {
    const k = localStorage.key(i);
    if (k && k.includes('conversation')) { const v = localStorage.getItem(k); if (ok(v)) found = v.trim(); }
  }
} catch (e) {}
if (found) window.__qorChat('persistConversationToken', [found]);
return found;
};
const found = search();
// The widget can hand its conversation out a moment after its page has loaded.
setTimeout(search, 1200);
window.__qorChat('onLoad', []);
return found;
)JS"_s.arg(jsString(chatwootUserScript()));
}

QString ChatSession::salesmartlyScript() const {
  return collectFunction(u"sales"_s, false) +
         uR"JS(
if (window.__qorSalesmartlyReady) { window.__qorChat('onLoad', []); return true; }
%1
setInterval(__qorSave, 10000);
document.addEventListener('visibilitychange', () => { if (document.hidden) __qorSave(); });
window.addEventListener('beforeunload', __qorSave);
setTimeout(() => { %2 }, 1500);
window.__qorSalesmartlyReady = true;
window.__qorChat('onLoad', []);
__qorSave();
return true;
)JS"_s.arg(restoreBlock(keptState_, u"sales"_s), QString::fromUtf8(kFileTakeover));
}

}  // namespace qor::support
