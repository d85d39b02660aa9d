// A stand-in for the security challenge service: its script renders a small
// "verified" box into every ".cf-turnstile" element and, as the real script's
// callback would, calls the element's data-callback with a token for its site key.

#include "test_panel.h"

namespace qor::testpanel {

namespace {
constexpr char kScript[] = R"JS((function () {
  var issued = 0;
  function render(el) {
    if (el.getAttribute('data-qor-rendered')) return;
    el.setAttribute('data-qor-rendered', '1');
    var key = el.getAttribute('data-sitekey') || '';
    var box = document.createElement('div');
    box.style.cssText = 'display:flex;align-items:center;gap:8px;height:56px;padding:0 12px;' +
      'border:1px solid #8a8a8a;border-radius:6px;font:14px system-ui,sans-serif;color:#2e7d32;background:#f4f4f4';
    box.textContent = '\u2714 Verified (local challenge)';
    el.appendChild(box);
    var name = el.getAttribute('data-callback');
    if (!key) return;
    setTimeout(function () {
      issued += 1;
      var token = 'local-turnstile.' + key + '.' + issued;
      if (name && typeof window[name] === 'function') window[name](token);
    }, 150);
  }
  function scan() {
    var list = document.querySelectorAll('.cf-turnstile');
    for (var i = 0; i < list.length; i++) render(list[i]);
  }
  window.turnstile = { render: function (el) { render(typeof el === 'string' ? document.querySelector(el) : el); } };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', scan); else scan();
})();
)JS";
}  // namespace

RouteTable turnstileRoutes() {
  RouteTable t;
  t["GET /turnstile/v0/api.js"] = [](TestPanel&, const Incoming&) {
    return Reply::text(QByteArray(kScript), "application/javascript; charset=utf-8");
  };
  return t;
}

}  // namespace qor::testpanel
