/** Sends one action: null when the service accepted it, else its first error's message. */
export async function refusalOf(
  send: () => Promise<{ errors?: readonly { message: string }[] }>,
  fallback = "L'action n'a pas pu être envoyée",
): Promise<string | null> {
  try {
    const { errors } = await send();
    return errors?.length ? errors[0].message || fallback : null;
  } catch (error) {
    return error instanceof Error && error.message ? error.message : fallback;
  }
}
