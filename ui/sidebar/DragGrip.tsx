// The drag handle's look, the same before and after the drag library has loaded.
import { GripVertical } from "lucide-react";
import type { HTMLAttributes, Ref } from "react";

export function DragGrip({
  title,
  ref,
  ...rest
}: HTMLAttributes<HTMLSpanElement> & { title: string; ref?: Ref<HTMLSpanElement> }) {
  return (
    <span
      ref={ref}
      {...rest}
      role="button"
      tabIndex={-1}
      data-row-control=""
      title={title}
      aria-label={title}
      className="pm-tree-drag-handle"
      onClick={(event) => event.stopPropagation()}
      onDoubleClick={(event) => event.stopPropagation()}
    >
      <GripVertical size={12} />
    </span>
  );
}
