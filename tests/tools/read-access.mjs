// Prints, as one JSON line, what the mdb-reader package reads from an Access
// file: its table names (system tables included), its user tables with
// their columns (name, type, size, nullable, AutoNumber, precision and scale),
// the row count of every table, the catalog rows of MSysObjects, the bytes of the
// database's properties (the LvProp of MSysDb's catalog row) in hex, and from the
// header the database password and the creation date.
// Usage: node read-access.mjs FILE [PASSWORD]
import { readFileSync } from "node:fs";
import MDBReader from "mdb-reader";

const [file, password] = process.argv.slice(2);
const reader = new MDBReader(readFileSync(file), password ? { password } : {});
const tables = reader.getTableNames({ normalTables: true, systemTables: true });
const rowCounts = {};
for (const name of tables) {
    rowCounts[name] = reader.getTable(name).getData().length;
}
const columns = {};
for (const name of reader.getTableNames()) {
    columns[name] = reader
        .getTable(name)
        .getColumns()
        .map(({ name, type, size, nullable, autoLong, precision, scale }) => ({
            name,
            type,
            size,
            nullable,
            autoLong,
            precision,
            scale,
        }));
}
const objects = reader
    .getTable("MSysObjects")
    .getData({ columns: ["Id", "ParentId", "Name", "Type", "Flags"] });
const [database] = reader
    .getTable("MSysObjects")
    .getData({ columns: ["Name", "LvProp"] })
    .filter(({ Name }) => Name === "MSysDb");
const databaseProperties = database?.LvProp ? database.LvProp.toString("hex") : null;
process.stdout.write(
    JSON.stringify({
        tables,
        userTables: reader.getTableNames(),
        columns,
        rowCounts,
        objects,
        databaseProperties,
        password: reader.getPassword(),
        created: reader.getCreationDate(),
    }) + "\n",
);
