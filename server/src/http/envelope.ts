// Every answer of the service is one envelope: {status, message, data} on success,
// {status: false, message, errors?} on failure.
export function ok(data: unknown, message: string | null = null) {
  return { status: true, message, data: data ?? null };
}

export function failure(message: string, errors?: Record<string, string[]>) {
  return errors ? { status: false, message, errors } : { status: false, message };
}
