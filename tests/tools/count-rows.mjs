// Prints the number of rows the mdb-reader package reads from one table of
// an Access file, every value of every row decoded.
// Usage: node count-rows.mjs FILE TABLE
import { readFileSync } from "node:fs";
import MDBReader from "mdb-reader";

const [file, table] = process.argv.slice(2);
const reader = new MDBReader(readFileSync(file));
process.stdout.write(reader.getTable(table).getData().length + "\n");
