import type { CouncilParticipant } from './api/disciplineOperations';

export interface Quorum {
  confirmed: number;
  present: number;
  required: number;
  reached: boolean;
}

/** Half the participants, rounded up, must be present; an empty council needs nobody. */
export function computeQuorum(participants: readonly CouncilParticipant[]): Quorum {
  const confirmed = participants.filter((item) => item.confirmed).length;
  const present = participants.filter((item) => item.present === true).length;
  const required = Math.ceil(participants.length / 2);
  return { confirmed, present, required, reached: present >= required };
}

/** "Présent" flips the mark: unmarked or absent becomes present, present becomes absent. */
export function togglePresent(participant: CouncilParticipant): CouncilParticipant {
  return { ...participant, present: participant.present !== true };
}

/** A vote field's text as a count; anything that is not a number counts as 0. */
export function voteCount(text: string): number {
  const value = Number.parseInt(text, 10);
  return Number.isNaN(value) || value < 0 ? 0 : value;
}
