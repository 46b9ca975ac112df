/** True for a 2xx status: the answers that count as success. */
export const isSuccessStatus = (status: number): boolean => status >= 200 && status < 300;
