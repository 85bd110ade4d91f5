// Stand-in for the web content while ui/dist has not been built.
const app = document.getElementById("app");
const heading = document.createElement("h1");
heading.textContent = "VORNA-1";
const line = document.createElement("p");
line.textContent = "The web content was not built into this program (no ui/dist/index.html).";
app.append(heading, line);
