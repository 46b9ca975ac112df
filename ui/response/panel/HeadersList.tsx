// Every response header as a row of name and value, in the response's order.
export function HeadersList({ headers }: { headers: Record<string, string> }) {
  return (
    // Focusable, so a keyboard can scroll a long list of headers.
    <div
      className="pm-response-headers h-full overflow-auto p-3 text-xs"
      role="table"
      aria-label="Response headers"
      tabIndex={0}
    >
      {Object.entries(headers).map(([name, value]) => (
        <div key={name} role="row" className="flex border-b border-pm-border py-1.5">
          <span role="cell" className="w-[240px] shrink-0 break-all pr-3 font-mono text-pm-muted">
            {name}
          </span>
          <span role="cell" className="min-w-0 flex-1 break-all text-pm-text">
            {value}
          </span>
        </div>
      ))}
    </div>
  );
}
