import type { TreeCache } from "./data/tree-cache.ts";
import type { Db } from "./db/database.ts";
import type { Publisher } from "./events.ts";
import type { Faults } from "./faults.ts";
import type { Journal } from "./journal.ts";
import type { SignInCodes } from "./signin/codes.ts";

export interface ServiceSettings {
  appKey: string;
  appSecret: string;
  releasesFile: string | null;
  releasesDir: string | null; // the signed updater's manifest and files
  bodyLimit: number;
  allowedOrigins: string[];
}

// What every part of the running service shares.
export interface ServiceContext {
  db: Db;
  publisher: Publisher;
  journal: Journal;
  faults: Faults;
  codes: SignInCodes;
  settings: ServiceSettings;
  trees: TreeCache;
}
