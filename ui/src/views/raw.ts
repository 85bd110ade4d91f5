import { $RAW } from "solid-js/store";

/**
 * The plain record behind a store proxy (or the value itself when it is plain). Views derive from
 * the plain state: a refresh replaces `data` whole, so tracking `data` alone is enough, and walking
 * thousands of findings through proxies would subscribe to every member of every one.
 */
export function rawOf<T>(value: T): T {
  if (value !== null && typeof value === "object") {
    const raw = (value as { [$RAW]?: T })[$RAW];
    if (raw !== undefined) return raw;
  }
  return value;
}
