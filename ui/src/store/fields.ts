// The store's fields as signals: every value, the daemon's state too, stays the plain value it was
// given, so a view walking every finding of a state subscribes to the state alone, not to each of
// its members. A reader re-runs when its field is given a different value.
import { createSignal } from "solid-js";

/** One reactive value: reading it inside a computation subscribes that computation to it. */
export interface Field<T> {
  get(): T;
  set(value: T): void;
}

export function signalField<T>(initial: T): Field<T> {
  const [get, set] = createSignal(initial);
  return { get, set: (value) => void set(() => value) };
}

/** An object whose members read and write the given fields. */
export function objectOfFields<T extends object>(fields: { [K in keyof T]: Field<T[K]> }): T {
  const object = {} as T;
  for (const key of Object.keys(fields) as (keyof T & string)[]) {
    const field = fields[key];
    Object.defineProperty(object, key, { get: field.get, set: field.set, enumerable: true });
  }
  return object;
}
