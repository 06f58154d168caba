// Renders every label of a ZPL file to PNG files PREFIX-000.png, PREFIX-001.png...
// usage: node render-zpl.mjs RENDERER_DIR FILE.zpl WIDTH_MM HEIGHT_MM DOTS_PER_MM PREFIX
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";

const [rendererDir, file, widthMm, heightMm, dotsPerMm, prefix] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(rendererDir), "package.json"));
const { ready } = require("zpl-renderer-js");
const { api } = await ready;
// The bytes as a printer takes them: UTF-8 after ^CI28.
const zpl = fs.readFileSync(file, "utf8");
const labels = await api.zplToBase64MultipleAsync(zpl, Number(widthMm), Number(heightMm), Number(dotsPerMm));
labels.forEach((png, i) =>
  fs.writeFileSync(`${prefix}-${String(i).padStart(3, "0")}.png`, Buffer.from(png, "base64")));
console.log(labels.length);
