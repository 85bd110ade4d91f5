// The framework's colour names are bound to the design tokens, so every colour utility follows the theme.
const scale = (family, steps) => Object.fromEntries(steps.map((step) => [step, `var(--${family}-${step})`]));

const tints = [100, 400, 700, 900];

/** @type {import('tailwindcss').Config} */
export default {
  content: ["./index.html", "./src/**/*.{ts,tsx}"],
  future: { hoverOnlyWhenSupported: true },
  // The variables behind transforms, filters and numeric variants go only on elements that use them,
  // not on every element: thousands of rows would otherwise each carry some fifty of them.
  experimental: { optimizeUniversalDefaults: true },
  // The design system is complete whether or not a view uses a class yet.
  safelist: [
    "card",
    "card-head",
    "divide",
    "btn",
    "btn-primary",
    "btn-accent",
    "btn-ghost",
    "btn-sm",
    "link",
    "input",
    "input-bare",
    "segmented",
    "seg-item",
    "nav-item",
    "popover",
    "overlay",
    "menu-item",
    "tooltip",
    "pill",
    "pill-critical",
    "pill-high",
    "pill-medium",
    "pill-low",
    "pill-ok",
    "pill-info",
    "tag",
    "kbd",
    "dot",
    "dot-ok",
    "dot-warn",
    "dot-bad",
    "dot-run",
    "row",
    "row-click",
    "empty",
    "meter",
    "text-display",
    "text-heading-24",
    "text-heading-20",
    "text-heading-16",
    "text-label-14",
    "text-label-13",
    "text-label-12",
    "text-copy-14",
    "text-copy-13",
    "tabular",
    "material",
    "shadow-pop",
    "ring-fill",
    "anim-rise",
    "anim-slide",
    "selectable",
    "animate-spin",
  ],
  theme: {
    colors: {
      transparent: "transparent",
      current: "currentColor",
      inherit: "inherit",
      white: "#fff",
      black: "#000",
      bg: scale("bg", [100, 200]),
      gray: scale("gray", [100, 200, 300, 400, 500, 600, 700, 800, 900, 1000]),
      blue: scale("blue", tints),
      red: scale("red", tints),
      amber: scale("amber", tints),
      green: scale("green", tints),
    },
    fontFamily: {
      sans: [
        "InterVariable",
        "-apple-system",
        "BlinkMacSystemFont",
        '"Segoe UI Variable Text"',
        '"Segoe UI"',
        "system-ui",
        "sans-serif",
      ],
      mono: ["ui-monospace", '"SF Mono"', '"Cascadia Code"', '"JetBrains Mono"', "Menlo", "Consolas", "monospace"],
    },
    animation: {
      none: "none",
      // A full turn in 1 s along a straight line, held in quarter turns: every change of the icon
      // repaints the whole window (under software GL a full frame through the engine and the
      // toolkit), and a smooth turn drew one on every display frame for as long as a refresh
      // waited. A turned icon costs about three changes of the running dot, so four a second cost
      // what the dot's pulse does.
      spin: "spin 1s steps(4) infinite",
    },
    keyframes: {
      spin: { to: { transform: "rotate(360deg)" } },
    },
    extend: {
      borderColor: { DEFAULT: "var(--gray-300)" },
      borderRadius: { sm: "6px", md: "8px", lg: "12px" },
    },
  },
};
