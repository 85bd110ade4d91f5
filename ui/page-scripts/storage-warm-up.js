// @ts-check
// The page reads its theme from local storage before its first render, and a document's first
// access waits until the engine has opened the storage. Touching it when the document is created
// overlaps that wait with the page's HTML and script still coming in; the read before the render
// then finds it open.
try {
  void window.localStorage.length;
} catch {}
