// @ts-check
// The page's side of the native bridge: puts window.__VORNA_BRIDGE__ on the page before its own
// scripts run. Runs inside the function that also holds the channel library (QWebChannel), so that
// only the bridge object is published. Its argument, at the end, stands for the native side's
// names, written in when the program builds the script.
(function (names) {
  if (window.__VORNA_BRIDGE__) return;
  /** @type {Map<number, PendingCall>} */
  const pending = new Map();
  /** @type {Map<number, { event: string, handler: (e: BridgeEvent) => void }>} */
  const listeners = new Map();
  // per command, the last answer text of a text call with the mark the native side gave it
  /** @type {Map<string, HeldText>} */
  const texts = new Map();
  let nextCall = 1;
  const unreadable = '"the answer could not be read"';
  /** @param {string} text */
  function parse(text) {
    try {
      return JSON.parse(text);
    } catch {
      return text;
    }
  }
  /**
   * @param {number} call
   * @param {boolean} ok
   * @param {string} text
   * @param {number} mark
   */
  function answer(call, ok, text, mark) {
    const entry = pending.get(call);
    if (!entry) return;
    pending.delete(call);
    if (ok && entry.asText && mark > 0) texts.set(entry.command, { mark: mark, text: text });
    if (ok) entry.resolve(entry.asText ? text : parse(text));
    else entry.reject(parse(text));
  }
  // the answer has the very text this call said it held
  /** @param {number} call */
  function same(call) {
    const entry = pending.get(call);
    if (!entry) return;
    if (entry.held) answer(call, true, entry.held.text, 0);
    else answer(call, false, unreadable, 0);
  }
  // a large answer: its bytes come in one read and are parsed once
  /**
   * @param {number} call
   * @param {boolean} ok
   * @param {string} token
   * @param {number} mark
   */
  function collect(call, ok, token, mark) {
    const request = new XMLHttpRequest();
    const failed = function () {
      answer(call, false, unreadable, 0);
    };
    request.onload = function () {
      if (request.status === 200) answer(call, ok, request.responseText, mark);
      else failed();
    };
    request.onerror = failed;
    request.open("GET", "ipc://localhost/answer/" + token);
    request.send();
  }
  /** @type {Promise<NativeBridge>} */
  const native = new Promise(function (resolve) {
    function connect() {
      if (typeof qt === "undefined" || !qt.webChannelTransport) {
        setTimeout(connect, 5);
        return;
      }
      new QWebChannel(qt.webChannelTransport, function (channel) {
        const object = channel.objects[names.object];
        object.answered.connect(answer);
        object.answerWaiting.connect(collect);
        object.answerSame.connect(same);
        // each event is acknowledged once its handlers ran: the native side holds back (and
        // coalesces) further events while this page is behind
        object.eventSent.connect(function (event, text) {
          const payload = parse(text);
          listeners.forEach(function (entry, id) {
            if (entry.event !== event) return;
            try {
              entry.handler({ event: event, id: id, payload: payload });
            } catch (e) {
              setTimeout(function () {
                throw e;
              });
            }
          });
          object.eventsRead(1);
        });
        object.eventsReady();
        resolve(object);
      });
    }
    connect();
  });
  // options.text: a successful answer comes as its JSON text, not parsed, for a caller that can
  // tell an answer equal to the last one from its text alone. Such calls name the last text they
  // hold, so an unchanged answer comes back as "same" instead of its bytes.
  /**
   * @param {unknown} command
   * @param {unknown} args
   * @param {{ text?: boolean }} [options]
   * @returns {Promise<unknown>}
   */
  function invoke(command, args, options) {
    /** @type {string | undefined} */
    let text;
    const asText = !!(options && options.text);
    try {
      text = JSON.stringify(args === undefined ? {} : args);
    } catch (e) {
      return Promise.reject(String(e));
    }
    if (text === undefined) text = "{}";
    const argsText = text;
    const name = String(command);
    return native.then(function (object) {
      return new Promise(function (resolve, reject) {
        const call = nextCall++;
        const held = asText ? texts.get(name) : undefined;
        pending.set(call, { resolve: resolve, reject: reject, asText: asText, command: name, held: held });
        if (asText) object.invokeKnowing(call, name, argsText, held ? held.mark : 0);
        else object.invoke(call, name, argsText);
      });
    });
  }
  /**
   * @param {string} event
   * @param {(e: BridgeEvent) => void} handler
   */
  function listen(event, handler) {
    return invoke(names.listen, { event: event }).then(function (id) {
      listeners.set(/** @type {number} */ (id), { event: event, handler: handler });
      return id;
    });
  }
  /**
   * @param {string} event
   * @param {number} id
   */
  function unlisten(event, id) {
    listeners.delete(id);
    return invoke(names.unlisten, { event: event, id: id }).then(function () {});
  }
  Object.defineProperty(window, "__VORNA_BRIDGE__", {
    value: Object.freeze({ invoke: invoke, listen: listen, unlisten: unlisten }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})(VORNA_BRIDGE_NAMES);
