/*
 * Maps an error code to the French text that OutputError hands to runtime_error; a code without a
 * case yields "Erreur E/S " and its number, never an empty text.
 */
#include "output/output_error.h"

std::string OutputErrorText(std::int32_t code) {
  switch (code) {
    case 2:
      return "Impossible de trouver le fichier spécifié";
    case 3:
      return "Chemin d'accès introuvable";
    case 4:
      return "Trop de fichiers ouverts";
    case 5:
      return "Accès au fichier refusé";
    case 100:
      return "Lecture au-delà de la fin de fichier";
    case 101:
      return "Disque plein";
    case 106:
      return "Saisie numérique incorrecte";
    default:
      return "Erreur E/S " + std::to_string(code);
  }
}
