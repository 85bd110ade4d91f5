import { For, type JSX } from "solid-js";
import { useStore, type Theme } from "../store";
import { SegmentedControl } from "../widgets/SegmentedControl";

const themeItems = [
  { value: "auto", label: "Automatic" },
  { value: "light", label: "Light" },
  { value: "dark", label: "Dark" },
];

interface SettingRow {
  name: string;
  value: JSX.Element;
}

const fixedSections: { title: string; rows: [string, string][] }[] = [
  {
    title: "Notifications",
    rows: [
      ["Critical findings", "Native notification when one appears"],
      ["Monitoring outages", "Native notification when VORNA-1 stops answering"],
      ["Tray", "Coloured dot: green, amber, red; grey when unreachable"],
    ],
  },
  {
    title: "How this app works",
    rows: [
      ["Monitoring", "Done by the VORNA-1 service, with or without this window"],
      ["Closing the window", "Hides it to the tray; monitoring continues"],
      ["Connection", "127.0.0.1 only, through the app's own commands"],
      ["Actions offered", "Run a collector, answer, ask, approve or reject a fix"],
    ],
  },
  {
    title: "Shortcuts",
    rows: [
      ["Search", "Ctrl K  or  /"],
      ["Close a panel", "Esc"],
    ],
  },
];

function Section(props: { title: string; rows: SettingRow[] }) {
  return (
    <section>
      <h2 class="mb-2 px-1 text-label-13 text-gray-900">{props.title}</h2>
      <div class="card divide">
        <For each={props.rows}>
          {(row) => (
            <div class="row justify-between">
              <span class="text-label-13">{row.name}</span>
              <span class="selectable whitespace-pre-wrap text-right text-copy-13 text-gray-900">{row.value}</span>
            </div>
          )}
        </For>
      </div>
    </section>
  );
}

export function SettingsView() {
  const { store, setTheme } = useStore();
  const themeRow: SettingRow = {
    name: "Theme",
    get value() {
      return (
        <SegmentedControl
          label="Theme"
          items={themeItems}
          value={store.theme}
          onChange={(value) => setTheme(value === "" ? store.theme : (value as Theme))}
        />
      );
    },
  };
  return (
    <div class="mx-auto flex max-w-[680px] flex-col gap-6">
      <Section title="Appearance" rows={[themeRow]} />
      <For each={fixedSections}>
        {(section) => <Section title={section.title} rows={section.rows.map(([name, value]) => ({ name, value }))} />}
      </For>
    </div>
  );
}
