import type { ReactNode } from "react";
import { Label, Text } from "react-aria-components";

/** The label and the help line that every kit field shows the same way. */
export function FieldLabel({ children }: { children?: ReactNode }) {
  return children ? <Label className="text-xs font-medium text-pm-muted">{children}</Label> : null;
}

export function FieldDescription({ children }: { children?: ReactNode }) {
  return children ? (
    <Text slot="description" className="text-xs text-pm-muted">
      {children}
    </Text>
  ) : null;
}
