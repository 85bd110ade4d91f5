// @ts-check
// WebRTC's peer connections reach the network past the request interceptor and the page policy,
// and this engine has no switch to turn them off. Their constructors are removed before any script
// of a document runs, in every frame the engine injects into; a blank child frame gets no injection,
// so reaching its window through a frame element removes them there first.
(function () {
  /** @type {WeakSet<object>} */
  const done = new WeakSet();
  /** @param {any} w */
  function disarm(w) {
    try {
      if (!w || done.has(w)) return;
      done.add(w);
      delete w.RTCPeerConnection;
      delete w.webkitRTCPeerConnection;
      [w.HTMLIFrameElement, w.HTMLFrameElement, w.HTMLObjectElement].forEach(function (type) {
        if (!type) return;
        ["contentWindow", "contentDocument"].forEach(function (name) {
          const own = Object.getOwnPropertyDescriptor(type.prototype, name);
          if (!own || !own.get) return;
          const get = own.get;
          Object.defineProperty(type.prototype, name, {
            configurable: false,
            enumerable: own.enumerable,
            get: function () {
              const value = get.call(this);
              disarm(value && name === "contentDocument" ? value.defaultView : value);
              return value;
            },
          });
        });
      });
    } catch {}
  }
  disarm(window);
})();
