// The file name a project export proposes to the save dialog.
import { safeFileName } from "../foundation";

export function projectExportFileName(projectName: string | null | undefined): string {
  return `${safeFileName(projectName ?? "", "project")}-export.json`;
}
